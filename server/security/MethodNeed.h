#pragma once

#include "foundation/common/ScreenPermissions.h"
#include "platform/remote/RemoteValue.h"

#include <QString>
#include <QStringList>

#include <optional>

struct UserRights;

// What a remote method needs of the session that calls it. Every method of the server is
// registered with its need (ServerMethodTable), which refuses a method without one; the dispatch
// checks the need before the method runs, and docs/remote-protocol.md's method table states it
// (a test holds the two together). A need that depends on the call's arguments or rows (an
// order's status, a voucher's type) is the method's own rule: the method checks it itself.
class MethodNeed
{
public:
    using AdministrationRight = bool TzSecUsersPreviliges::*;

    enum class Kind {
        Unstated,       // no need given: refused at registration
        NoLogin,        // any session, also one that has not logged in
        Login,          // a logged-in session
        ScreenRight,    // a logged-in session whose user holds the action's right of one of the screens
        Administration, // a logged-in session whose user holds one of the six administration rights
        OwnRule,        // a logged-in session; the method checks the rest from its arguments
    };

    MethodNeed() = default;

    static MethodNeed noLogin();
    static MethodNeed login();
    // action: "Open", "Add", "Edit" or "Delete".
    static MethodNeed screenRight(QStringList screens, QString action);
    static MethodNeed administration(AdministrationRight right);
    static MethodNeed ownRule();

    // A refused call answers this value, and its class keeps the refusal's text for its
    // ErrorMessage (RefusalKeeper); without it the call fails with the text.
    MethodNeed answeringRefusalWith(RemoteValue answer) const;
    // A refused call fails with this text, the one its client knows, instead of the text that
    // names the method and the right (which the log keeps).
    MethodNeed refusedWithText(QString text) const;

    Kind kind() const { return m_kind; }
    bool allowsAnonymous() const { return m_kind == Kind::NoLogin; }
    // Whether the dispatch checks the user's rights before the method runs.
    bool checksRights() const { return m_kind == Kind::ScreenRight || m_kind == Kind::Administration; }
    bool isMetBy(const UserRights &rights) const;

    // The refusal of a call of a method whose need checksRights, English then Arabic on the next
    // line, naming the method and the right it needs.
    QString refusalText(const QString &methodName) const;
    // What the caller gets for a refusal: the fixed text, or refusalText.
    QString answerText(const QString &methodName) const { return m_refusalText.value_or(refusalText(methodName)); }
    const std::optional<RemoteValue> &refusalAnswer() const { return m_refusalAnswer; }

    // The need as docs/remote-protocol.md's method table states it: "no login", "login",
    // "\"Delete\" of SearchOrders_List", "edit permissions", "own rule".
    QString describe() const;

private:
    Kind m_kind = Kind::Unstated;
    QStringList m_screens;
    QString m_action;
    AdministrationRight m_right = nullptr;
    std::optional<RemoteValue> m_refusalAnswer;
    std::optional<QString> m_refusalText;
};

// A session object whose methods answer a refusal with a failure value keeps the refusal's text
// (and its code) for its ErrorMessage.
class RefusalKeeper
{
public:
    virtual ~RefusalKeeper() = default;
    virtual void RefuseCall(const QString &text) = 0;
};
