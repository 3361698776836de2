#pragma once

#include "platform/remote/RemoteValue.h"

#include <QByteArrayView>
#include <QList>
#include <functional>
#include <optional>
#include <variant>

enum class RemoteTransport { Tcp, Http };

// A call of one method of a server class. On TCP the id is required and comes back in the
// progress messages and the reply of the call; on HTTP it is optional and echoed when given.
// args holds the in and var parameters in their declared order; out-only ones are left out.
struct RemoteCall
{
    std::optional<qint64> id;
    QString className;
    QString methodName;
    QList<RemoteValue> args;
    // Why the call is answered with an error and not run: a name or an argument longer than its
    // bound, left unread (RemoteWire::decodeCall). Its arguments are then not read at all.
    std::optional<QString> refusal = std::nullopt;

    QString qualifiedName() const { return className + QLatin1Char('.') + methodName; }
};

// The most characters that a text argument of a method may carry, by the method's
// "Class.Method" and the argument's position from 0; negative: no bound.
using RemoteTextBounds = std::function<qsizetype(const QString &qualifiedName, int argument)>;

// An error (its text is shown) or the silent abort (nothing is shown).
struct RemoteFailure
{
    enum class Kind { Error, Abort };
    Kind kind = Kind::Error;
    QString message;

    friend bool operator==(const RemoteFailure &, const RemoteFailure &) = default;
};

// The answer to a call: a result and the out and var parameters in their declared order, or a
// failure. On HTTP the progress values that the method sent travel inside the reply.
struct RemoteReply
{
    std::optional<qint64> id;
    RemoteValue result;
    QList<RemoteValue> out;
    std::optional<RemoteFailure> failure;
    QList<RemoteValue> progress;
};

// A progress message that the server sends on TCP while a call runs.
struct RemoteProgress
{
    qint64 id = 0;
    RemoteValue value;
};

// Announces that the next frame holds size bytes of binary data of the call (a page of a
// dataset's rows); the data frames of a call come before its reply.
struct RemoteDataHeader
{
    std::optional<qint64> id;
    qint64 size = 0;
};

using RemoteServerMessage = std::variant<RemoteProgress, RemoteReply, RemoteDataHeader>;

// The JSON texts of the messages. Decoders are strict: anything malformed, missing, of the
// wrong type or unknown throws RemoteProtocolError with a message that says what.
namespace RemoteWire {

// The id of the notice that a TCP server sends before it drops a connection that it will not
// serve (a broken frame, too many connections), or in place of the reply to a call that it read
// away unkept when the call's id could not be found in it. Calls use other ids.
constexpr qint64 NoticeId = 0;

// No method takes more arguments; a call with more is refused before its values are read.
constexpr qsizetype MaxCallArguments = 64;
// The JSON values of a call, keys included: a call's own are nine and an argument's at most
// three, so the text of a call that holds many more is refused while it is parsed, before its
// values take memory (millions of them would take gigabytes).
constexpr qsizetype MaxCallValues = 1024;

// The most characters of a call's class or method name.
constexpr qsizetype MaxNameCharacters = 128;

QByteArray encodeCall(const RemoteCall &call);
// A name longer than MaxNameCharacters, or a text argument longer than the bound that textBounds
// gives it, is refused (RemoteCall::refusal) before its text is decoded: the call's own message is
// the most that it takes of the server's memory. A malformed call throws RemoteProtocolError.
RemoteCall decodeCall(QByteArrayView json, RemoteTransport transport, const RemoteTextBounds &textBounds = {});

// Finds the id of a call in its text as the text goes by, piece after piece, keeping nothing of
// it: the integer of the member "id" of the outermost object, wherever it stands. For a call
// that is read away unkept, so that its refusal can still answer it.
class CallIdScanner
{
public:
    void feed(QByteArrayView bytes);
    // None when the text held no such member, or one that is no integer of 64 bits.
    std::optional<qint64> id() const { return m_id; }

private:
    void endValue();

    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_expectKey = false; // in the outermost object, before a member's name
    bool m_readingKey = false;
    bool m_idValue = false; // the value after the name "id"
    QByteArray m_key;       // the outermost member's name so far, up to a few bytes
    QByteArray m_number;
    std::optional<qint64> m_id;
};

QByteArray encodeReply(const RemoteReply &reply);
QByteArray encodeProgress(const RemoteProgress &progress);
QByteArray encodeDataHeader(const RemoteDataHeader &header);
RemoteServerMessage decodeServerMessage(QByteArrayView json, RemoteTransport transport);

// A reply carrying only a failure of kind Error.
RemoteReply errorReply(std::optional<qint64> id, const QString &message);
// The reply to a call that arrives while the server stops, in place of running it.
RemoteReply closingReply(std::optional<qint64> id);

} // namespace RemoteWire
