#pragma once

#include "foundation/controls/LookupComboBase.h"

// The pick list of the screens (centre, doctor, driver, material ...): the names in the
// user's language over a hidden value per item. The Arabic names, the English names and the
// values are three parallel lists; a switch of language shows the other names and keeps the
// same record chosen.
class Tx11CustomLookupCombo : public LookupComboBase
{
    Q_OBJECT

public:
    explicit Tx11CustomLookupCombo(QWidget *parent = nullptr);

    const QStringList &Items_a() const { return m_itemsA; }
    // Shown at once in right-to-left.
    void setItems_a(const QStringList &items);
    const QStringList &Items_e() const { return m_itemsE; }
    // Shown at once in left-to-right.
    void setItems_e(const QStringList &items);

    int FixedSize() const { return m_fixedSize; }
    // 1 to 6 fix the width to 101, 205, 309, 413, 517 or 621 pixels; any other step frees it.
    void setFixedSize(int step);
    using LookupComboBase::setFixedSize;

protected:
    void changeEvent(QEvent *event) override;

private:
    QStringList m_itemsA;
    QStringList m_itemsE;
    int m_fixedSize = 1;
};

class Tx11FixedDropList : public Tx11CustomLookupCombo
{
    Q_OBJECT

public:
    using Tx11CustomLookupCombo::Tx11CustomLookupCombo;
};
