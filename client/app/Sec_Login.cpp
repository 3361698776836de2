/*
 * Runs a frameless login dialog whose Ok button calls btnOkClick, which wraps logIn. A refused
 * name or password shows one shared message and uses up an attempt. An accepted one loads the
 * user's account, permissions and setup data through LoadLoggedInUser, stores the name in the ini
 * and ends the dialog with mrOk. ShowLoginDialog creates, runs and deletes the dialog and turns an
 * mrAbort result back into ServerConnectionLost. DatabaseDamageNoticeFor reads the shared
 * CurrentUser, so it depends on a prior login.
 */
#include "client/app/Sec_Login.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ClientSetupData.h"
#include "foundation/common/DatabaseDamageNotice.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/PasswordMask.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/SqlText.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/utils/WinColor.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString LoginSection = QStringLiteral("Login");
const QString UserNameKey = QStringLiteral("User name");

} // namespace

TSecLogin::TSecLogin(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SecLogin"));
    Fx = new Tx11Form(this);
    Fx->setCaption_a(QStringLiteral("دخول المستخدم"));
    Fx->setCaption_e(QStringLiteral("User login"));
    Fx->setOptions(FoAutoCenter | FoAutoFree);
    // Message 1 is the only bilingual string. A refused login and text that IsSqlSafeText rejects
    // both show it, so the user is not told which check failed.
    Fx->BiStrings().SetItems({
        {1, QStringLiteral("Incorrect user name or password."),
         QStringLiteral("اسم المستخدم  أو كلمة المرور غير صحيحة.")},
    });

    QPalette colors = palette();
    colors.setColor(QPalette::Window, WinColor::toQColor(14478315));
    setPalette(colors);
    setAutoFillBackground(true);

    XUserName = new Tx11Edit(this);
    XUserName->setObjectName(QStringLiteral("XUserName"));
    XPassword = new Tx11Edit(this);
    XPassword->setObjectName(QStringLiteral("XPassword"));
    SetPasswordMask(XPassword, QLatin1Char('#'));
    XUserName->setFixedSize(2);
    XPassword->setFixedSize(2);
    btnOk = DialogButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), VirtualKey::Return);
    btnCancel = DialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"), VirtualKey::Escape,
                             mrCancel);
    ConnectGuarded(btnOk, &QAbstractButton::clicked, this, [this] { btnOkClick(); });

    auto *fields = new QGridLayout;
    fields->setContentsMargins(12, 8, 12, 8);
    fields->addWidget(FieldLabel(this, QStringLiteral("اسم المستخدم"), QStringLiteral("User name")), 0, 0);
    fields->addWidget(XUserName, 0, 1);
    fields->addWidget(FieldLabel(this, QStringLiteral("كلمة المرور"), QStringLiteral("Password")), 1, 0);
    fields->addWidget(XPassword, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(DialogCaptionPanel(this, QStringLiteral("دخول المستخدم"), QStringLiteral("User login"), 30, 10));
    layout->addLayout(fields);
    layout->addLayout(DialogButtonRow({btnOk, btnCancel}));
    resize(340, 150);

    XUserName->setText(ReadIniValue(LoginSection, UserNameKey, QString()).toString());
    // The password is never prefilled. With a stored name the cursor goes to the password field,
    // otherwise to the name field.
    XPassword->clear();
    (XUserName->text().isEmpty() ? XUserName : XPassword)->setFocus();
}

void TSecLogin::keepUserName(const QString &userName)
{
    XUserName->setText(userName);
    XUserName->setEnabled(false);
    XPassword->setFocus();
}

void TSecLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows started by the program are traced; a spontaneous show comes from the window
    // system, for example when the window is restored.
    if (!event->spontaneous())
        WriteTraceLine(QStringLiteral("TSecLogin.FormShow"));
}

void TSecLogin::btnOkClick()
{
    try {
        logIn();
    } catch (const ServerConnectionLost &) {
        // mrAbort is how ShowLoginDialog tells a lost connection from a cancel; the exception is
        // rethrown so it still leaves the click handler.
        done(mrAbort);
        throw;
    }
}

void TSecLogin::logIn()
{
    const QString userName = XUserName->text();
    const QString password = XPassword->text();
    if (!IsSqlSafeText(userName) || !IsSqlSafeText(password))
        ShowErrorAbort(Fx->GetBiString(1));
    ClientSession &session = CurrentSession();
    if (!session.userSecurity().Login_User(userName, password)) {
        ShowError(Fx->GetBiString(1), XPassword);
        // m_attempts starts at Attempts (3) and is decremented before the test. The first two
        // failures leave 2 and 1; the third reaches 0 and ends the dialog with mrCancel.
        if (--m_attempts <= 0)
            done(mrCancel);
        return;
    }
    // The name is written to the ini and the dialog ended only after the account is loaded. An
    // exception while loading leaves the stored name and the open dialog as they were.
    LoadLoggedInUser(session, userName);
    WriteIniValue(LoginSection, UserNameKey, userName);
    done(mrOk);
}

void LoadLoggedInUser(ClientSession &session, const QString &userName)
{
    QString accountText;
    QString screensText;
    session.userSecurity().GetAccountInfo(userName, accountText, screensText);
    // CurrentUser is reset before decoding so that nothing from a previous user survives a change
    // of user.
    CurrentUser() = TzSecUserInfo();
    DecodeUserPermissions(accountText, screensText, CurrentUser());
    LoadSetupData(session.data(), CurrentUser().User_id, 0);
}

QString DatabaseDamageNoticeFor(ClientSession &session)
{
    // Users without the edit-permissions right get an empty text, and the server is not asked.
    if (!CurrentUser().secUser.CanEditPerm)
        return {};
    int foundDate = 0;
    const QString findings = session.userSecurity().DatabaseDamage(foundDate);
    if (findings.isEmpty())
        return {};
    const bool arabic = QApplication::layoutDirection() == Qt::RightToLeft;
    return DatabaseDamageTitle(arabic) + QStringLiteral("\n\n")
           + DatabaseDamageNotice(arabic, IntDateToLongText(IntDateToSetupCalendar(foundDate)), findings);
}

bool ShowLoginDialog(const QString &userName)
{
    QPointer<TSecLogin> dialog = new TSecLogin;
    if (!userName.isEmpty())
        dialog->keepUserName(userName);
    const int result = dialog->exec();
    // The dialog was made without a parent, so it is deleted here. If it was already destroyed,
    // the QPointer yields null, and deleting null does nothing.
    delete dialog.data();
    // The exception caught in btnOkClick ended the dialog with mrAbort; it is raised again here
    // for the caller.
    if (result == mrAbort)
        throw ServerConnectionLost();
    return result == mrOk;
}
