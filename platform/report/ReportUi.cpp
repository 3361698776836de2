/*
 * Picks interface texts and routes errors by the application's layout direction, read at each
 * call, so a change of direction affects the next caption or message.
 */
#include "platform/report/ReportUi.h"

#include "platform/core/Errors.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

bool RightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

} // namespace

QString ReportCaption(const char *arabic, const char *english)
{
    return RightToLeft() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
}

bool RunReportingErrors(const std::function<void()> &action, const std::function<void(const QString &)> &reportError)
{
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
    } catch (const AppError &error) {
        // An AppError with no Arabic text falls back to its English message even in a
        // right-to-left interface; exceptions of other types are not caught here.
        reportError(RightToLeft() && !error.arabicMessage().isEmpty() ? error.arabicMessage() : error.message());
    } catch (const std::exception &error) {
        reportError(QString::fromUtf8(error.what()));
    }
    return false;
}

void ShowReportError(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(ReportCaption("موافق", "OK"));
    box.exec();
}
