#pragma once

#include "client/core/ScreenBase.h"
#include "foundation/common/ScreenPermissions.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <memory>

class AdminFlags;
class ButtonsFollowFocus;
class QLineEdit;
class Tx11CheckBox;
class Tx11Label;
class Tx11dbEdit;
class Tx11dbEditButton;
class Tx11dbSpeedButton;
class Tx60DBGrid;

// The user editor: the account (name, password, phone, e-mail, expiry), its six administration
// flags and its rights on every screen. The password boxes start empty and mean "unchanged"
// when left so; a new password goes to the server, which keeps only its hash. Saving writes
// the account row, then the name, flags and screen rights through UpdateAccountInfo.
class TUserDetails : public TModalScreen
{
    Q_OBJECT

public:
    // userId 0 makes a new user in the group, starting with the given Features.
    TUserDetails(int userId, int groupId, int features, QWidget *parent = nullptr);

    DataSet &dbUser() { return *m_dbUser; }
    DataSet &dbScrPerm() { return m_dbScrPerm; }
    AdminFlags &flags() { return *m_flags; }

    // OK and Save: posts the account with its flags and rights, then ends with OK.
    void btnSaveClick();
    void btnCancelClick();
    // Inverts the right of the grid's selected column in the current row.
    void ToggleSelectedRight();
    // Sets the column of an "all" box in every grid row to the box's state.
    void SetAllRights(const QString &allField, const QString &rightField);

    Tx11dbEdit *xUser_name;
    Tx11Label *lbgroupName;
    QLineEdit *xUser_pass;
    QLineEdit *xpass;
    Tx11dbEdit *xPhone;
    Tx11dbEdit *xEmail;
    Tx11CheckBox *xUserExpires;
    Tx11dbEditButton *xExpire_date;
    Tx60DBGrid *G;
    Tx11dbSpeedButton *Btn_OK;
    Tx11dbSpeedButton *btnSave;
    Tx11dbSpeedButton *btnCancel;

private:
    QWidget *buildAccountPanel();
    void buildGrid();
    void FormBeforeOpen() override;
    void AfterScroll();
    // Makes the account's screen rights the permission list and answers the account.
    TzSecUserInfo ParsePermissionStrings(const QString &accountText, const QString &screensText);
    TzSecUserInfo readAccount(int userId);
    void FillScreenGrid();
    void BeforePost();
    void AfterPost();
    // The rights are stored with the account: a change of them puts the account into edit,
    // which enables Save.
    void RightsChanged();
    void toggleExpires();
    void pickExpireDate();

    int m_userId;
    int m_groupId;
    int m_features;
    bool m_stored;
    QString m_newPassword; // a password typed for this save
    std::unique_ptr<DataSet> m_dbUser;
    DataSource m_dsUser;
    DataSet m_dbScrPerm;
    DataSource m_dsScrPerm;
    AdminFlags *m_flags;
    QList<TzSecUsersFormPreviliges> m_permissions;
    ButtonsFollowFocus *m_buttons;
};

// Shows the user editor modally; true when it ended with OK. False at once without the
// "Open" right of "User_Details".
bool EditUser(int userId, int groupId, int features);
