/*
 * Keeps an Arabic and an English name list and shows the one that matches the layout direction;
 * right-to-left shows the Arabic list. A setter for the list that is not shown only stores it. A
 * direction change swaps the shown list and keeps the chosen value.
 */
#include "foundation/controls/Tx11LookupCombo.h"

#include "foundation/controls/FixedSizes.h"
#include "foundation/utils/WinColor.h"

#include <QEvent>

Tx11CustomLookupCombo::Tx11CustomLookupCombo(QWidget *parent) : LookupComboBase(parent)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, WinColor::toQColor(0xF0FFFF));
    setPalette(colors);
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    // Applies the default step held in m_fixedSize.
    ApplyFixedSize(this, m_fixedSize);
}

void Tx11CustomLookupCombo::setItems_a(const QStringList &items)
{
    m_itemsA = items;
    if (layoutDirection() == Qt::RightToLeft)
        setItems(items);
}

void Tx11CustomLookupCombo::setItems_e(const QStringList &items)
{
    m_itemsE = items;
    if (layoutDirection() == Qt::LeftToRight)
        setItems(items);
}

void Tx11CustomLookupCombo::setFixedSize(int step)
{
    m_fixedSize = step;
    ApplyFixedSize(this, step);
}

void Tx11CustomLookupCombo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The shown list is still that of the language left behind.
        const QString chosen = Data();
        LookupComboBase::changeEvent(event);
        setItems(layoutDirection() == Qt::RightToLeft ? m_itemsA : m_itemsE);
        setData(chosen);
        return;
    }
    LookupComboBase::changeEvent(event);
}
