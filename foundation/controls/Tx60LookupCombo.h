#pragma once

#include "foundation/controls/LookupComboBase.h"
#include "foundation/uiutils/MsgHolder.h"

#include <QPointer>

// The second generation's lookup combo (the report screens' choices): one list of items with
// a hidden value each, and the option to register its Data with a data store.
class Tx60CustomLookupCombo : public LookupComboBase
{
    Q_OBJECT

public:
    explicit Tx60CustomLookupCombo(QWidget *parent = nullptr);

    Tx60DataStore *DataStore() const { return m_dataStore; }
    // Registers "Data" with the store; the reference clears itself when the store goes.
    void setDataStore(Tx60DataStore *store);

private:
    QPointer<Tx60DataStore> m_dataStore;
};

class Tx60LookupCombo : public Tx60CustomLookupCombo
{
    Q_OBJECT

public:
    using Tx60CustomLookupCombo::Tx60CustomLookupCombo;
};
