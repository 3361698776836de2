#include "platform/remote/RemoteDispatcher.h"

RemoteCallContext::RemoteCallContext(RemoteSession &session, const RemoteCall &call, RemoteObject *object,
                                     const RemoteProgressSink &progress, const RemoteDataSink &data)
    : m_session(session), m_call(call), m_object(object), m_progress(progress), m_data(data)
{}

template <class Reader>
auto RemoteCallContext::read(int index, Reader reader) const
{
    const RemoteValue &value = arg(index);
    try {
        return reader(value);
    } catch (const AppError &error) {
        throw AppError(
            QStringLiteral("Argument %1 of %2: %3").arg(index + 1).arg(m_call.qualifiedName(), error.message()));
    }
}

const RemoteValue &RemoteCallContext::arg(int index) const
{
    if (index < 0 || index >= m_call.args.size())
        throw AppError(QStringLiteral("%1 has no argument %2.").arg(m_call.qualifiedName()).arg(index + 1));
    return m_call.args.at(index);
}

bool RemoteCallContext::boolArg(int index) const
{
    return read(index, [](const RemoteValue &value) { return value.toBool(); });
}

int RemoteCallContext::intArg(int index) const
{
    return read(index, [](const RemoteValue &value) { return value.toInt(); });
}

QString RemoteCallContext::textArg(int index) const
{
    return read(index, [](const RemoteValue &value) { return value.toText(); });
}

QString RemoteCallContext::moneyArg(int index) const
{
    return read(index, [](const RemoteValue &value) { return value.toMoneyText(); });
}

QByteArray RemoteCallContext::bytesArg(int index) const
{
    return read(index, [](const RemoteValue &value) { return value.toBytes(); });
}

void RemoteCallContext::sendProgress(const RemoteValue &value) const
{
    if (m_progress)
        m_progress(value);
}

void RemoteCallContext::sendData(QByteArrayView bytes) const
{
    if (!m_data)
        throw AppError(QStringLiteral("%1 sends data, which this connection does not carry.").arg(m_call.qualifiedName()));
    if (bytes.isEmpty())
        throw std::logic_error("remote data must not be empty");
    m_data(bytes);
}

void RemoteDispatcher::addClass(const QString &className, ObjectFactory factory)
{
    m_factories.insert(className, std::move(factory));
}

void RemoteDispatcher::addMethod(const QString &className, const QString &methodName, int argumentCount,
                                 Handler handler)
{
    m_methods.insert(className + QLatin1Char('.') + methodName, Method{argumentCount, std::move(handler)});
}

RemoteObject *RemoteDispatcher::objectFor(RemoteSession &session, const QString &className) const
{
    const auto factory = m_factories.constFind(className);
    if (factory == m_factories.cend())
        return nullptr;
    if (RemoteObject *existing = session.findObject(className))
        return existing;
    std::unique_ptr<RemoteObject> object = (*factory)(session);
    if (!object)
        throw AppError(QStringLiteral("The session object of %1 could not be made.").arg(className));
    return &session.addObject(className, std::move(object));
}

RemoteReply RemoteDispatcher::dispatch(RemoteSession &session, const RemoteCall &call,
                                       const RemoteProgressSink &progress, const RemoteDataSink &data) const
{
    RemoteReply reply;
    reply.id = call.id;
    try {
        const auto method = m_methods.constFind(call.qualifiedName());
        if (method == m_methods.cend())
            throw AppError(QStringLiteral("Unknown method %1.").arg(call.qualifiedName()));
        if (m_gate)
            m_gate(session, call);
        if (call.args.size() != method->argumentCount)
            throw AppError(QStringLiteral("%1 takes %2 arguments, not %3.")
                               .arg(call.qualifiedName())
                               .arg(method->argumentCount)
                               .arg(call.args.size()));
        RemoteCallContext context(session, call, objectFor(session, call.className), progress, data);
        method->handler(context);
        reply.result = context.result();
        reply.out = context.out();
    } catch (const SilentAbort &) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Abort, QString::fromLatin1(SilentAbort::Text)};
    } catch (const AppError &error) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Error, error.message()};
    } catch (const std::exception &error) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Error, QString::fromUtf8(error.what())};
    } catch (...) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Error,
                                      QStringLiteral("%1 failed with an unknown error.").arg(call.qualifiedName())};
    }
    return reply;
}
