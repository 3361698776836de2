/*
 * Implements the helper that drops a menu under a control, and the three bilingual buttons. For
 * each button, Click() is the one action path for a mouse release, Space and a hot key. The
 * tool-bar button first moves the focus to its form. The dialog button sets a modal result around
 * click() and ends the dialog with it. The icon button merges its two icons into one icon by mode.
 */
#include "foundation/controls/Tx11Buttons.h"

#include "foundation/controls/Tx11Form.h"

#include <QApplication>
#include <QDialog>

void PopupMenuBelow(QWidget *control, QMenu *menu)
{
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    menu->setLayoutDirection(control->layoutDirection());
    // One pixel above the bottom edge, so the menu's top covers the control's last row.
    const int y = origin.y() + control->height() - 1;
    // In right-to-left the menu's hinted width shifts its left edge so that both right edges line
    // up.
    if (control->layoutDirection() == Qt::RightToLeft)
        menu->popup(QPoint(origin.x() + control->width() - menu->sizeHint().width(), y));
    else
        menu->popup(QPoint(origin.x(), y));
}

Tx11SpeedButton::Tx11SpeedButton(QWidget *parent) : Tx11Button<QToolButton>(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void Tx11SpeedButton::Click()
{
    TakeFocusOffControl();
    Tx11Button<QToolButton>::Click();
}

void Tx11SpeedButton::TakeFocusOffControl()
{
    if (QWidget *form = Tx11Form::FormOf(this))
        form->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = window()->focusWidget())
        focus->clearFocus();
}

Tx11BitBtn::Tx11BitBtn(QWidget *parent) : Tx11Button<QPushButton>(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setDefault(false);
}

QDialog *Tx11BitBtn::ownerDialog() const
{
    return qobject_cast<QDialog *>(window());
}

void Tx11BitBtn::Click()
{
    // The handlers run by click() could destroy the dialog; QPointer then reads null and the lines
    // after it skip the dialog.
    QPointer<QDialog> dialog = ownerDialog();
    if (PopupMenu() || !dialog || m_modalResult == mrNone) {
        Tx11Button<QPushButton>::Click();
        return;
    }
    // The result is set before click(), so the handlers see it and can set it back to mrNone to
    // keep the dialog open.
    dialog->setResult(m_modalResult);
    click();
    if (dialog && dialog->isVisible() && dialog->result() != mrNone)
        dialog->done(dialog->result());
}

void Tx11BitBtn::HotKeyClick()
{
    // done() ends the dialog at once; neither click() nor its handlers run.
    if (QDialog *dialog = ownerDialog(); dialog && m_modalResult != mrNone)
        dialog->done(m_modalResult);
    else
        Click();
}

Tx11IconButton::Tx11IconButton(QWidget *parent) : Tx11Button<QToolButton>(parent)
{
    resize(22, 23);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void Tx11IconButton::setIconEnabled(const QIcon &icon)
{
    m_iconEnabled = icon;
    combineIcons();
}

void Tx11IconButton::setIconDisabled(const QIcon &icon)
{
    m_iconDisabled = icon;
    combineIcons();
}

void Tx11IconButton::combineIcons()
{
    QIcon icon;
    for (const QSize &size : m_iconEnabled.availableSizes()) {
        const QPixmap picture = m_iconEnabled.pixmap(size);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            icon.addPixmap(picture, mode);
    }
    for (const QSize &size : m_iconDisabled.availableSizes())
        icon.addPixmap(m_iconDisabled.pixmap(size), QIcon::Disabled);
    setIcon(icon);
    // The icon size follows the first size of the enabled icon. An enabled icon without sizes
    // leaves the icon size as it was.
    if (!m_iconEnabled.availableSizes().isEmpty())
        setIconSize(m_iconEnabled.availableSizes().constFirst());
}
