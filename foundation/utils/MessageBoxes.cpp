#include "foundation/utils/MessageBoxes.h"

#include "platform/core/Errors.h"
#include "foundation/utils/Log.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

namespace {

bool onGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread() && qobject_cast<QApplication *>(qApp);
}

bool rightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

void moveFocus(QObject *target)
{
    if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

bool ask(const QString &text, bool defaultYes)
{
    if (!onGuiThread()) {
        WriteLogLine(text);
        return true;
    }
    QMessageBox box(QMessageBox::Question, rightToLeft() ? QStringLiteral("تنبيه") : QStringLiteral("Alert"), text);
    QPushButton *yes = box.addButton(rightToLeft() ? QStringLiteral("نعم") : QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(rightToLeft() ? QStringLiteral("لا") : QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton *>(yes);
}

void inform(QMessageBox::Icon icon, const QString &arabicTitle, const QString &englishTitle, const QString &text,
            QObject *focusTarget)
{
    if (!onGuiThread()) {
        WriteLogLine(text);
        return;
    }
    QMessageBox box(icon, rightToLeft() ? arabicTitle : englishTitle, text);
    box.addButton(rightToLeft() ? QStringLiteral("موافق") : QStringLiteral("Ok"), QMessageBox::AcceptRole);
    box.exec();
    moveFocus(focusTarget);
}

} // namespace

void ShowMsg(const QString &text, QObject *focusTarget)
{
    inform(QMessageBox::Information, QStringLiteral("معلومات"), QStringLiteral("Information"), text, focusTarget);
}

void ShowError(const QString &text, QObject *focusTarget)
{
    if (IsAbortText(text))
        return;
    inform(QMessageBox::Critical, QStringLiteral("خطأ"), QStringLiteral("Error"), text, focusTarget);
}

void ShowErrorAbort(const QString &text, QObject *focusTarget)
{
    ShowError(text, focusTarget);
    Abort();
}

bool Sure(const QString &text, bool defaultYes)
{
    const QString question = rightToLeft() ? QStringLiteral("هل أنت متأكد؟") : QStringLiteral("Are you sure?");
    return ask(text + QLatin1Char(' ') + question, defaultYes);
}

bool SelectYes(const QString &text, bool defaultYes)
{
    return ask(text, defaultYes);
}
