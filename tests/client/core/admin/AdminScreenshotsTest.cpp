/*
 * Opens each administration screen in English and then Arabic, over seeded rows, and saves a
 * 1024x768 picture of each to the screenshot folder. Along the way it checks that dialogs fit the
 * screen and are at least their minimum size, that Arabic captions hold no Latin letters, and that
 * the log's remarks column is wider than every remark. SetUp adds a group, a user, screen rights,
 * an expiry date and three log entries for today, then logs in again as administrator.
 */
#include "client/core/ScreenParts.h"
#include "client/core/admin/Group_Details.h"
#include "client/core/admin/Group_Sec.h"
#include "client/core/admin/User_Details.h"
#include "client/core/admin/User_Log.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbTreeView.h"
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>

#include <iostream>

namespace {

const QSize Screen = ScreensWindow::Screen;

QString ScreenshotFolder()
{
    return QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
}

// The captions a person reads on the form and the titles of its grids; the group's name is data.
QStringList Captions(QWidget *form)
{
    // The group-name label holds data, so it is left out of the Latin-letter check.
    QStringList captions = FormCaptions(form, {QStringLiteral("lbgroupName")});
    // Only visible grid columns add their titles.
    for (TxCustomDBGrid *grid : form->findChildren<TxCustomDBGrid *>()) {
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            if (grid->Columns().Items(i)->Visible())
                captions << grid->Columns().Items(i)->Title().Caption();
        }
    }
    return captions;
}

// Shows the screens as they open on a 1024x768 screen, in English and Arabic, with rows on
// them, and writes one picture of each for people to look at.
class AdminScreenshots : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The screens open as a new user first sees them, whatever placements other tests saved.
        InitProgramPaths(programFolder.filePath("DravenorClient"));
        // Account names mix Latin and Arabic, so both directions show mixed text.
        exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (4, 0, 'Reception الاستقبال', 44)");
        exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features, Phone, Email) "
             "VALUES (5, 4, 'Sara سارة', 32, '0501234567', 'sara@lab.example')");
        // Screen rights for the clerk, shown when the user's details open.
        exec("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'Orders_List', 5), "
             "(3, 2, 'Cash_Book', 1)");
        exec("UPDATE secUsers SET Expires = 1, Expire_date = 20271231 WHERE User_id = 3");
        const int today = TodayIntDate();
        for (const auto &[time, remark] : {std::pair{81502, "Opened the orders list"}, std::pair{120030, "Printed the cash book"},
                                           std::pair{163011, "Changed the order 1024"}})
            exec("INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (?, ?, 3, 1, ?)",
                 {today, time, QString::fromUtf8(remark)});
        // A refused login leaves the logged-in session in place; the administrator then logs in
        // again on a new session.
        EXPECT_FALSE(logIn(QStringLiteral("Clerk"), QStringLiteral("a wrong guess")));
        ASSERT_TRUE(logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword));
        ASSERT_TRUE(QDir().mkpath(ScreenshotFolder()));
    }

    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    TempFolder programFolder;

    using MainWindow = ScreensWindow;

    void save(const QImage &image, const QString &name, const char *language)
    {
        // Files are written as <folder>/<name>_<language>.png, so the English and Arabic pictures
        // sit side by side.
        const QString path = QStringLiteral("%1/%2_%3.png").arg(ScreenshotFolder(), name, QLatin1String(language));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    // The dialog over the main window, centred as it opens, drawn on a 1024x768 picture.
    void shoot(MainWindow &main, QDialog &dialog, const char *language)
    {
        // Kept off the real screen, but shown and given an event pass, so the layout settles
        // before its size is checked.
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        QApplication::processEvents();
        EXPECT_LE(dialog.width(), Screen.width()) << dialog.objectName().toStdString();
        EXPECT_LE(dialog.height(), Screen.height()) << dialog.objectName().toStdString();
        EXPECT_GE(dialog.size().width(), dialog.minimumSizeHint().width()) << dialog.objectName().toStdString();
        EXPECT_GE(dialog.size().height(), dialog.minimumSizeHint().height()) << dialog.objectName().toStdString();
        QImage picture = main.window.grab().toImage();
        QPainter painter(&picture);
        // Integer halving centres the dialog; a 600-pixel-wide dialog, for example, starts at x =
        // (1024 - 600) / 2 = 212.
        painter.drawPixmap((Screen.width() - dialog.width()) / 2, (Screen.height() - dialog.height()) / 2, dialog.grab());
        painter.end();
        save(picture, dialog.objectName(), language);
        expectTranslated(&dialog, language);
    }

    void expectTranslated(QWidget *form, const char *language)
    {
        // Only Arabic is checked; English captions hold Latin letters by nature.
        if (QLatin1String(language) != QLatin1String("ar"))
            return;
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QString &caption : Captions(form))
            EXPECT_FALSE(caption.contains(latin)) << form->objectName().toStdString() << ": " << caption.toStdString();
    }
};

TEST_F(AdminScreenshots, EveryAdministrationScreenInBothLanguages)
{
    std::cout << "Screenshots: " << ScreenshotFolder().toStdString() << std::endl;
    // Each pass builds its own main window after setting the direction, so the window takes that
    // direction from the start.
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        MainWindow main;
        OpenGroupsUsersSec();
        // Opening the tree must add exactly one MDI frame.
        ASSERT_EQ(main.area->subWindowList().size(), 1);
        QMdiSubWindow *frame = main.area->subWindowList().first();
        auto *tree = qobject_cast<TGroupsUsersSec *>(frame->widget());
        ASSERT_NE(tree, nullptr);
        // Selecting the clerk first makes the picture show a user's row, not the tree's first
        // node.
        tree->Tree->SelectNodeByData(ServedData::ClerkId);
        QApplication::processEvents();
        EXPECT_TRUE(main.area->viewport()->rect().contains(frame->geometry())) << "the screen fits the main window";
        save(main.window.grab().toImage(), tree->objectName(), language);
        expectTranslated(tree, language);
        frame->close();

        // Group 1 and then user 3 under group 1 open as dialogs over the same main window.
        TGroupDetails group(1);
        shoot(main, group, language);
        TUserDetails user(ServedData::ClerkId, 1, 0);
        shoot(main, user, language);
        TUserLog log(ServedData::ClerkId);
        shoot(main, log, language);
        EXPECT_GE(log.db().recordCount(), 4) << "the entries and the logins of today";
        // The remarks column is taken as the last header column; each remark's text must be
        // strictly narrower than it.
        const int remarks = log.G->horizontalHeader()->count() - 1;
        for (log.db().first(); !log.db().eof(); log.db().next()) {
            const QString remark = log.db().fieldByName("OP_Remarks").asString();
            EXPECT_GT(log.G->columnWidth(remarks), log.G->fontMetrics().horizontalAdvance(remark)) << remark.toStdString();
        }
    }
}

} // namespace
