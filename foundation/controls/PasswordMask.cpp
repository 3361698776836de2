/*
 * Gives one edit its own password character through a proxy style that answers only the
 * password-character hint, then turns on password echo.
 */
#include "foundation/controls/PasswordMask.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class PasswordMaskStyle : public QProxyStyle
{
public:
    // Parented to the edit, the style is freed with it.
    PasswordMaskStyle(QChar mask, QObject *owner) : m_mask(mask) { setParent(owner); }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

void SetPasswordMask(QLineEdit *edit, QChar mask)
{
    edit->setStyle(new PasswordMaskStyle(mask, edit));
    edit->setEchoMode(QLineEdit::Password);
}
