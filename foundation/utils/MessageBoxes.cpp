/*
 * Shows information, error and yes-or-no boxes through TT11FormMsg, or logs their text when no box
 * may be created. Each public routine picks a caption by layout direction and hands it to inform
 * or ask. Both first check CanShowBoxes, and only on the GUI thread of a widget application do
 * they build a modal box. After an information or error box closes, the focus target is read again
 * through a guarded pointer before MoveFocusTo gets it.
 */
#include "foundation/utils/MessageBoxes.h"

#include "foundation/utils/FormMsg.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

QString inLanguage(const QString &arabic, const QString &english)
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? arabic : english;
}

bool ask(const QString &text, bool defaultYes)
{
    if (!CanShowBoxes()) {
        WriteLogLine(text);
        // Without a box the question is logged and counts as Yes, so an action asked for off the
        // GUI thread goes ahead.
        return true;
    }
    TT11FormMsg box(text, TT11FormMsg::IconQuestion);
    box.setWindowTitle(inLanguage(QStringLiteral("تنبيه"), QStringLiteral("Alert")));
    box.UseYesNoButtons(defaultYes);
    return box.exec() == TT11FormMsg::ResultYes;
}

void inform(int iconType, const QString &title, const QString &text, QObject *focusTarget)
{
    if (!CanShowBoxes()) {
        WriteLogLine(text);
        return;
    }
    // The box runs an event loop: the target may be destroyed before it closes.
    const QPointer<QObject> target(focusTarget);
    {
        TT11FormMsg box(text, iconType);
        box.setWindowTitle(title);
        box.UseOkButton();
        box.exec();
    }
    // A target destroyed while the box ran arrives here as null; MoveFocusTo's cast then gives no
    // widget and nothing happens.
    MoveFocusTo(target);
}

} // namespace

bool CanShowBoxes()
{
    // The cast fails both for a non-widget application and when no application exists, and &&
    // stops before instance()->thread() would be called on a null instance.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void MoveFocusTo(QObject *target)
{
    if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

void ShowMsg(const QString &text, QObject *focusTarget)
{
    inform(TT11FormMsg::IconInfo, inLanguage(QStringLiteral("معلومات"), QStringLiteral("Information")), text,
           focusTarget);
}

void ShowError(const QString &text, QObject *focusTarget)
{
    // Texts that IsAbortText accepts return before inform, so they give neither a box nor a log
    // line.
    if (IsAbortText(text))
        return;
    inform(TT11FormMsg::IconError, inLanguage(QStringLiteral("خطأ"), QStringLiteral("Error")), text, focusTarget);
}

void ShowErrorAbort(const QString &text, QObject *focusTarget)
{
    ShowError(text, focusTarget);
    Abort();
}

bool Sure(const QString &text, bool defaultYes)
{
    const QString question = inLanguage(QStringLiteral("هل أنت متأكد؟"), QStringLiteral("Are you sure?"));
    return ask(text + QLatin1Char(' ') + question, defaultYes);
}

bool SelectYes(const QString &text, bool defaultYes)
{
    return ask(text, defaultYes);
}
