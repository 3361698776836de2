/*
 * Screen helpers shared by both programs. ScreensArea finds the main window's MDI area, which
 * ShowScreen and CloseAllScreens both work through. The rest localize an error box, empty the Temp
 * folder, switch controls between editable and read-only, and format times using the current
 * settings snapshot.
 */
#include "foundation/common/SharedRoutines.h"

#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/TimeFormat.h"
#include "foundation/utils/WinColor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <filesystem>
#include <system_error>

namespace {

QString arabicTwin(const QString &english)
{
    // Built once on the first call. The two permission refusals come from SharedRefusals, so their
    // text matches exactly what the server and screens use.
    static const QList<std::pair<QString, QString>> twins{
        {QStringLiteral("Port already used by another program"), QStringLiteral("رقم البورت مشغول بواسطة برنامج اخر")},
        {EditPermissionsRefusal().english, EditPermissionsRefusal().arabic},
        {QStringLiteral("Select directory"), QStringLiteral("اختيار مجلد")},
        {NoPermissionRefusal().english, NoPermissionRefusal().arabic},
        {QStringLiteral("Data Already used.It will not be deleted"),
         QStringLiteral("البيان مستخدم بالفعل . لن يتم حذف البيان")},
    };
    // The match is exact and case-sensitive, and an unmatched text comes back unchanged.
    for (const auto &[text, twin] : twins) {
        if (text == english)
            return twin;
    }
    return english;
}

// Colours are kept in WinColor's form and turned into QColor by WinColor::toQColor when used.
constexpr WinColor::Value ClWhite = 0xFFFFFF;
constexpr WinColor::Value ClBtnFace = 0xFF00000F;

} // namespace

QMdiArea *ScreensArea()
{
    // The first top-level main window that has an MDI area wins; findChild searches all its
    // descendants.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(window)) {
            if (auto *area = main->findChild<QMdiArea *>())
                return area;
        }
    }
    return nullptr;
}

void ShowLocalizedMessage(const QString &text)
{
    ShowErrorAbort(QGuiApplication::layoutDirection() == Qt::LeftToRight ? text : arabicTwin(text));
}

void ClearTempFolder()
{
    namespace fs = std::filesystem;
    // Every filesystem call uses the error_code overloads, so none of them throws; creating a
    // folder that already exists only sets the error.
    std::error_code error;
    const fs::path folder(QFile::encodeName(QDir(ProgramFolder()).filePath(QStringLiteral("Temp"))).toStdString());
    fs::create_directory(folder, error);
    // Only an iteration error ends the loop, because the error from each entry's status check or
    // removal is cleared below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path &entry = it->path();
        const bool hidden = entry.filename().string().starts_with('.');
        // symlink_status does not follow links, so a link to a folder is removed as a link and its
        // target is left alone.
        if (!hidden && !fs::is_directory(fs::symlink_status(entry, error)))
            fs::remove(entry, error);
        error.clear();
        // Processing events for each entry keeps the interface responsive while a large folder is
        // emptied.
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// A screen closed with WA_DeleteOnClose is deleted later, so the answer comes from the
// closes themselves, not from counting what is left.
bool CloseAllScreens()
{
    QMdiArea *area = ScreensArea();
    if (!area)
        return true;
    bool allClosed = true;
    // The list is copied before the loop, and QPointer skips any screen that an earlier close
    // already deleted.
    const QList<QMdiSubWindow *> screens = area->subWindowList(QMdiArea::CreationOrder);
    for (const QPointer<QMdiSubWindow> screen : screens) {
        if (screen && !screen->close())
            allClosed = false;
    }
    // Lets the deleteLater calls and the close events that were just queued run before the answer
    // is returned.
    QCoreApplication::processEvents();
    return allClosed;
}

void ShowScreen(QWidget *screen)
{
    QMdiArea *area = ScreensArea();
    if (!area) {
        screen->show();
        return;
    }
    // A closing screen hands the front back to the screen that was active before it, the one it
    // was opened from, not to its neighbour in the order of opening.
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    QMdiSubWindow *frame = area->addSubWindow(screen);
    // The frame copies the screen's delete-on-close attribute, so closing the frame deletes both
    // the frame and the screen.
    frame->setAttribute(Qt::WA_DeleteOnClose, screen->testAttribute(Qt::WA_DeleteOnClose));
    // When the screen is destroyed some other way, its frame follows it instead of staying behind
    // empty.
    QObject::connect(screen, &QObject::destroyed, frame, &QObject::deleteLater);
    frame->show();
}

void SetControlsEditable(const QList<QWidget *> &controls, bool editable)
{
    for (QWidget *control : controls) {
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            QPalette colors = edit->palette();
            colors.setColor(QPalette::Base, WinColor::toQColor(editable ? ClWhite : ClBtnFace));
            edit->setPalette(colors);
            // ClickFocus keeps a read-only edit out of the Tab order while still letting a mouse
            // click select its text.
            edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
            edit->setReadOnly(!editable);
        } else if (control) {
            control->setEnabled(editable);
        }
    }
}

namespace {

// The setup's time pattern: hours and minutes, the seconds when asked, and the morning or
// evening mark with the twelve-hour clock.
QString SetupTimePattern(bool withSeconds)
{
    // The pattern is FormatDateTime's format string; the twelve-hour mark is added only when the
    // snapshot's TimeAM_PM is set.
    return (withSeconds ? QStringLiteral("h:nn:ss") : QStringLiteral("h:nn"))
        + (SetupData()->TimeAM_PM ? QStringLiteral(" ampm") : QString());
}

} // namespace

QString TimeToText(int time)
{
    return FormatDateTime(SetupTimePattern(false), IntTimeToTime(time));
}

QString SecondsTimeToText(int time)
{
    // The hhmmss value is split by division, so 93015 gives hour 93015 / 10000 = 9, minute 930 %
    // 100 = 30 and second 15.
    return FormatDateTime(SetupTimePattern(true), TimeToDateTime(QTime(time / 10000, time / 100 % 100, time % 100)));
}
