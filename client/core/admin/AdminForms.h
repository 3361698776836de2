#pragma once

#include "foundation/common/ScreenPermissions.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QString>

#include <initializer_list>

class TxCustomDBGrid;
class QWidget;
class Tx11dbCheckBox;

// What the screens of groups, users and the user log share.

// The accounts' provider SQL for one row ("User_ID=" id) or for the whole tree ("User_ID>0"):
// every column of secUsers but the password.
QString AccountSql(const QString &condition);

// The two refusals of the administration screens.
QString NoPremissionText();
QString NoPermissionText();

// A row whose Parent_id is 0 or null is a group.
bool IsGroupRow(const DataSet &accounts);

// Features keeps bits beyond the six administration flags (4095 of a new account); a save of
// the flags changes those six only.
int MergeAdminFlags(int storedFeatures, const TzSecUserInfo &flags);

// Stores the account row just inserted into the dataset. The server makes new accounts only
// through UpdateAccountInfo (name, flags and, unless blank, screen rights; both texts plain
// here); the columns it does not write follow as one update. Failures throw after their message.
void StoreNewAccount(DataSet &accounts, const QString &accountText, const QString &screensText);

// One column of a grid: its field and caption in each language, and its width.
struct AdminGridColumn
{
    QString fieldA;
    QString fieldE;
    QString captionA;
    QString captionE;
    int width = 0;
};
void AddGridColumns(TxCustomDBGrid *grid, std::initializer_list<AdminGridColumn> columns);

int TodayIntDate();
// A date as the date boxes show it: "yyyy/MM/dd" right to left, "dd/MM/yyyy" otherwise.
QString DateBoxText(int date);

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

    // Makes the one row afresh from the account's id and Features.
    void Load(int userId, int features);
    // Posts the row and answers the packed flags.
    TzSecUserInfo Store();
    TzSecUserInfo flags() const;

private:
    Tx11dbCheckBox *addBox(QWidget *form, const QString &name, const QString &arabic, const QString &english);

    DataSet m_flags;
    DataSource m_source;
    QList<Tx11dbCheckBox *> m_flagBoxes;
    QList<Tx11dbCheckBox *> m_allBoxes;
};
