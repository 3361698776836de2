#pragma once

#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSession.h"

#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>

using RemoteProgressSink = std::function<void(const RemoteValue &)>;
// Sends binary data of the call (RemoteDataHeader) to the peer before the reply. The bytes are
// the caller's: the sink is done with them when it returns.
using RemoteDataSink = std::function<void(QByteArrayView)>;

// What a method handler sees of its call: the session, typed arguments, the session's
// instance of the class, and where the result, the out parameters, progress and data go.
class RemoteCallContext
{
public:
    RemoteCallContext(RemoteSession &session, const RemoteCall &call, RemoteObject *object,
                      const RemoteProgressSink &progress, const RemoteDataSink &data = {});

    RemoteSession &session() const { return m_session; }
    const RemoteCall &call() const { return m_call; }

    // Readers of the argument at a position, counted from 0. A value of another kind throws
    // AppError naming the argument and the method.
    const RemoteValue &arg(int index) const;
    bool boolArg(int index) const;
    int intArg(int index) const;
    QString textArg(int index) const;
    QString moneyArg(int index) const;
    QByteArray bytesArg(int index) const;

    // The session's instance of the called class.
    template <class T>
    T &object() const
    {
        T *typed = dynamic_cast<T *>(m_object);
        if (!typed)
            throw std::logic_error("the called class has no session object of the requested type");
        return *typed;
    }

    void setResult(RemoteValue value) { m_result = std::move(value); }
    // Out and var parameters, in their declared order.
    void addOut(RemoteValue value) { m_out.append(std::move(value)); }
    // Reaches the client before the reply.
    void sendProgress(const RemoteValue &value) const;
    // Binary data for the client, before the reply; not empty. Throws AppError where the
    // transport carries none. The bytes may be reused once it returns.
    void sendData(QByteArrayView bytes) const;

    const RemoteValue &result() const { return m_result; }
    const QList<RemoteValue> &out() const { return m_out; }

private:
    template <class Reader>
    auto read(int index, Reader reader) const;

    RemoteSession &m_session;
    const RemoteCall &m_call;
    RemoteObject *m_object;
    const RemoteProgressSink &m_progress;
    const RemoteDataSink &m_data;
    RemoteValue m_result;
    QList<RemoteValue> m_out;
};

// The table "Class.Method" -> handler, with a factory per class for the per-session objects.
// Filled before the server starts and only read afterwards, from any number of threads.
class RemoteDispatcher
{
public:
    using ObjectFactory = std::function<std::unique_ptr<RemoteObject>(RemoteSession &)>;
    using Handler = std::function<void(RemoteCallContext &)>;
    // Runs before every call; throwing (AppError or SilentAbort) refuses it. The server uses it
    // to refuse calls of an anonymous session.
    using CallGate = std::function<void(const RemoteSession &, const RemoteCall &)>;

    void addClass(const QString &className, ObjectFactory factory);
    // argumentCount: the in and var parameters that every call must carry.
    void addMethod(const QString &className, const QString &methodName, int argumentCount, Handler handler);
    void setCallGate(CallGate gate) { m_gate = std::move(gate); }
    // The bound of each text argument, which decodeCall holds a call to.
    void setTextBounds(RemoteTextBounds bounds) { m_textBounds = std::move(bounds); }

    // A call's text as the transports receive it (RemoteWire::decodeCall), each text argument
    // held to its bound. Throws RemoteProtocolError for a malformed call.
    RemoteCall decodeCall(QByteArrayView json, RemoteTransport transport) const
    {
        return RemoteWire::decodeCall(json, transport, m_textBounds);
    }

    // Never throws: every failure of the call becomes the reply's failure. A call that its decoding
    // refused is answered with the refusal and not run. A handler's SilentAbort is an abort;
    // AppError and any other exception an error with its text.
    RemoteReply dispatch(RemoteSession &session, const RemoteCall &call, const RemoteProgressSink &progress,
                         const RemoteDataSink &data = {}) const;

private:
    struct Method
    {
        int argumentCount = 0;
        Handler handler;
    };

    RemoteObject *objectFor(RemoteSession &session, const QString &className) const;

    QHash<QString, ObjectFactory> m_factories;
    QHash<QString, Method> m_methods;
    CallGate m_gate;
    RemoteTextBounds m_textBounds;
};
