#pragma once

#include <QDialog>

class ClientSession;
class Tx11BitBtn;
class Tx11Edit;
class Tx11Form;

// The login dialog: the user's name and password, checked by the server. Three refused
// attempts end it with mrCancel; a name or password holding a refused SQL token is turned
// away without using an attempt. After a login the user's account, rights and the setup data
// are loaded and the name is kept in the ini for the next start.
class TSecLogin : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Attempts = 3;

    explicit TSecLogin(QWidget *owner = nullptr);

    int attemptsLeft() const { return m_attempts; }
    // Lets only that user log in: the name stands and cannot be changed.
    void keepUserName(const QString &userName);

    Tx11Edit *XUserName;
    Tx11Edit *XPassword;
    Tx11BitBtn *btnOk;
    Tx11BitBtn *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOkClick();
    void logIn();

    Tx11Form *Fx;
    int m_attempts = Attempts;
};

// Fills CurrentUser and PermissionList with the account of that (logged-in) name, then loads
// the setup data of that user.
void LoadLoggedInUser(ClientSession &session, const QString &userName);

// What the server's daily check found wrong with the database, in the interface's language
// with the steps to restore the last backup, for a logged-in user who can act on it (an
// administrator: the edit-permissions right); empty otherwise, or when nothing was found.
QString DatabaseDamageNoticeFor(ClientSession &session);

// Shows the login dialog modally; true when a user logged in. With a user name only that user
// may log in (again, after a lost connection). A connection lost meanwhile closes the dialog
// and throws ServerConnectionLost.
bool ShowLoginDialog(const QString &userName = {});
