#pragma once

#include "client/core/admin/AccountRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>

class QWidget;
class Tx11dbCheckBox;

// What the screens of groups, users and the user log share on the window side.

// Refuses the action with its message unless the logged-in user may edit permissions (the
// administration flag GEditPerm).
void RequireEditPermissions();

// Asks the server whether no other account holds the name (IsUserNameValid).
AccountNameIsFree NameIsFreeOnServer();

// Stores the account row just inserted into the dataset. The server makes new accounts only
// through UpdateAccountInfo (name, flags and, unless blank, screen rights; both texts plain
// here); the columns it does not write follow as one update. Failures throw after their message.
void StoreNewAccount(DataSet &accounts, const QString &accountText, const QString &screensText);

// The flags row of the group and user editors (the in-memory dbPermisions) with its six check
// boxes: only a user who may edit permissions can put it into edit.
class AdminFlags : public QObject
{
    Q_OBJECT

public:
    AdminFlags(QWidget *form, bool withAllBoxes);

    DataSet &dataSet() { return m_flags; }
    DataSource &source() { return m_source; }
    // The six boxes in their order (xGGAdd ... xGViewUserLog), and the four "all" boxes when made.
    const QList<Tx11dbCheckBox *> &flagBoxes() const { return m_flagBoxes; }
    const QList<Tx11dbCheckBox *> &allBoxes() const { return m_allBoxes; }

    // Makes the one row afresh from the account row's id and Features; nothing while the
    // account has no row.
    void LoadFrom(const DataSet &account);
    // Posts the row and writes the flags into the account row's Features, which it puts into
    // edit: Features then holds the six flags the boxes show and nothing else (a new account's
    // 4095 becomes 63). False, and nothing done, while the account has no row.
    bool StoreInto(DataSet &account);
    TzSecUserInfo flags() const;

private:
    Tx11dbCheckBox *addBox(QWidget *form, const QString &name, const QString &arabic, const QString &english);

    DataSet m_flags;
    DataSource m_source;
    QList<Tx11dbCheckBox *> m_flagBoxes;
    QList<Tx11dbCheckBox *> m_allBoxes;
};
