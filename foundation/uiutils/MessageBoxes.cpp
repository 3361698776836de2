/*
 * Builds the bilingual message boxes on TT11FormMsg and picks captions by the application's layout
 * direction. Every box first checks CanShowBoxes; off the GUI thread the text is only logged.
 * Information and error boxes share inform, and questions share ask. FocusTarget stores either a
 * control or a dataset with a field name, both held weakly, and the focus is moved back through it
 * after the box closes.
 */
#include "foundation/uiutils/MessageBoxes.h"

#include "foundation/uiutils/FormMsg.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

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
        return true;
    }
    TT11FormMsg box(text, TT11FormMsg::IconQuestion);
    box.setWindowTitle(inLanguage(QStringLiteral("تنبيه"), QStringLiteral("Alert")));
    box.UseYesNoButtons(defaultYes);
    return box.exec() == TT11FormMsg::ResultYes;
}

void inform(int iconType, const QString &title, const QString &text, const FocusTarget &focusTarget)
{
    if (!CanShowBoxes()) {
        WriteLogLine(text);
        return;
    }
    {
        // Scoped so that the box is destroyed before focusTarget.apply() moves the focus.
        TT11FormMsg box(text, iconType);
        box.setWindowTitle(title);
        box.UseOkButton();
        box.exec();
    }
    focusTarget.apply();
}

} // namespace

FocusTarget::FocusTarget(Field *field)
{
    // A field without a dataset leaves the target empty, so apply() does nothing.
    if (field && field->dataSet()) {
        m_dataSet = field->dataSet();
        m_fieldName = field->fieldName();
    }
}

// A field is found again by its name: the dataset may have replaced its fields meanwhile.
void FocusTarget::apply() const
{
    // A control is tried first; a target made from a field never sets m_control.
    if (m_control) {
        MoveFocusTo(m_control);
    } else if (m_dataSet) {
        if (Field *field = m_dataSet->findField(m_fieldName))
            field->focusControl();
    }
}

QString ShownText(const std::exception &error)
{
    const auto *appError = dynamic_cast<const AppError *>(&error);
    if (appError && !appError->arabicMessage().isEmpty() && QGuiApplication::layoutDirection() == Qt::RightToLeft)
        return appError->arabicMessage();
    return ExceptionText(error);
}

bool CanShowBoxes()
{
    // The cast fails for a null instance or for an application without widgets, and && then keeps
    // instance()->thread() from being reached.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void MoveFocusTo(QObject *target)
{
    if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

void ShowMsg(const QString &text, const FocusTarget &focusTarget)
{
    inform(TT11FormMsg::IconInfo, inLanguage(QStringLiteral("معلومات"), QStringLiteral("Information")), text,
           focusTarget);
}

void ShowError(const QString &text, const FocusTarget &focusTarget)
{
    // The check comes before inform, so the silent abort's text is neither shown nor logged.
    if (IsAbortText(text))
        return;
    inform(TT11FormMsg::IconError, inLanguage(QStringLiteral("خطأ"), QStringLiteral("Error")), text, focusTarget);
}

void ShowErrorAbort(const QString &text, const FocusTarget &focusTarget)
{
    ShowError(text, focusTarget);
    Abort();
}

bool Sure(const QString &text, bool defaultYes)
{
    const QString question = inLanguage(QStringLiteral("هل أنت متأكد؟"), QStringLiteral("Are you sure?"));
    // For example, "Delete the order?" in left-to-right asks "Delete the order? Are you sure?".
    return ask(text + QLatin1Char(' ') + question, defaultYes);
}

bool SelectYes(const QString &text, bool defaultYes)
{
    return ask(text, defaultYes);
}
