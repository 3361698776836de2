/*
 * Gives the lookup combo a white base colour and an 8-point Tahoma font, and registers its Data
 * property with a data store when one is set.
 */
#include "foundation/controls/Tx60LookupCombo.h"

Tx60CustomLookupCombo::Tx60CustomLookupCombo(QWidget *parent) : LookupComboBase(parent)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::white);
    setPalette(colors);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
}

void Tx60CustomLookupCombo::setDataStore(Tx60DataStore *store)
{
    m_dataStore = store;
    if (store)
        store->AddControl(this, QStringLiteral("Data"));
}
