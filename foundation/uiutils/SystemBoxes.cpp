/*
 * Shows beeping error and yes-or-no boxes whose caption, button texts and reading direction are
 * chosen per call from the text: HasArabicLetter picks the language, arrange sets the common
 * format, modality and direction, and each box runs through exec. When CanShowBoxes answers false,
 * no widget is made and the text goes to the log instead.
 */
#include "foundation/uiutils/SystemBoxes.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/AnsiCodec.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

bool isArabicLetterCode(uchar code)
{
    return (code >= 193 && code <= 223) || code == 225 || (code >= 227 && code <= 230) || code == 236 || code == 237;
}

void arrange(QMessageBox &box, bool arabic)
{
    // Plain text, so markup-like characters in the message are shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

bool HasArabicLetter(const QString &text)
{
    const QByteArray bytes = AnsiCodec::fromUnicode(text);
    // A character that Windows-1256 cannot hold comes back as "?", which is not among the tested
    // codes, so it never counts as a letter.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return isArabicLetterCode(uchar(c)); });
}

void ErrorBox(const QString &text)
{
    if (!CanShowBoxes()) {
        WriteLogLine(text);
        return;
    }
    const bool arabic = HasArabicLetter(text);
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, arabic ? QStringLiteral(" خطأ ") : QStringLiteral(" Error "), text);
    arrange(box, arabic);
    box.addButton(arabic ? QStringLiteral("موافق") : QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void ErrorBoxAbort(const QString &text)
{
    ErrorBox(text);
    Abort();
}

bool AlertBox(const QString &text, bool defaultYes)
{
    if (!CanShowBoxes()) {
        WriteLogLine(text);
        return true;
    }
    const bool arabic = HasArabicLetter(text);
    QApplication::beep();
    QMessageBox box(QMessageBox::Question, arabic ? QStringLiteral(" تنبيه ") : QStringLiteral(" Alert "), text);
    arrange(box, arabic);
    QPushButton *yes = box.addButton(arabic ? QStringLiteral("نعم") : QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(arabic ? QStringLiteral("لا") : QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.exec();
    // True only when the button that closed the box is Yes.
    return box.clickedButton() == yes;
}
