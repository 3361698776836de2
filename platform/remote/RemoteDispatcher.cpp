/*
 * Runs one decoded call against a table of handlers keyed by "Class.Method" and turns every
 * outcome into a reply. dispatch checks the decoding's refusal, finds the method, lets the gate
 * refuse, checks the argument count, then fetches or makes the session's object for the class and
 * hands the handler a RemoteCallContext. The context holds only references to the session, call
 * and sinks, so it lives on dispatch's stack for that one call; the handler fills its result and
 * out list, which are copied into the reply.
 */
#include "platform/remote/RemoteDispatcher.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

RemoteCallContext::RemoteCallContext(RemoteSession &session, const RemoteCall &call, RemoteObject *object,
                                     const RemoteProgressSink &progress, const RemoteDataSink &data)
    : m_session(session), m_call(call), m_object(object), m_progress(progress), m_data(data)
{}

template <class Reader>
auto RemoteCallContext::read(int index, Reader reader) const
{
    // Fetched outside the try so that a missing argument's own error is not wrapped a second time.
    const RemoteValue &value = arg(index);
    try {
        return reader(value);
    } catch (const AppError &error) {
        const QString reason = SentText(error);
        throw AppError(InBothLanguages(
            QStringLiteral("Argument %1 of %2: %3").arg(index + 1).arg(m_call.qualifiedName(), EnglishLineOf(reason)),
            QStringLiteral("المعامل %1 من %2: %3").arg(index + 1).arg(m_call.qualifiedName(), ArabicLineOf(reason))));
    }
}

const RemoteValue &RemoteCallContext::arg(int index) const
{
    // dispatch has already matched the count to the method's declared count, so this fails only
    // when a handler reads past that count; index 2 is reported as argument 3.
    if (index < 0 || index >= m_call.args.size())
        throw AppError(InBothLanguages(QStringLiteral("%1 has no argument %2."), QStringLiteral("لا معامل %2 لـ %1."))
                           .arg(m_call.qualifiedName())
                           .arg(index + 1));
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
        throw AppError(InBothLanguages(QStringLiteral("%1 sends data, which this connection does not carry."),
                                       QStringLiteral("يرسل %1 بيانات لا يحملها هذا الاتصال."))
                           .arg(m_call.qualifiedName()));
    // An empty buffer throws std::logic_error, which dispatch still turns into an error reply
    // carrying its what() text.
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
    // QHash::insert replaces, so registering a name a second time keeps only the later handler.
    m_methods.insert(className + QLatin1Char('.') + methodName, Method{argumentCount, std::move(handler)});
}

RemoteObject *RemoteDispatcher::objectFor(RemoteSession &session, const QString &className) const
{
    const auto factory = m_factories.constFind(className);
    // A class without a factory has no session object; object<T>() on its context then throws
    // std::logic_error.
    if (factory == m_factories.cend())
        return nullptr;
    // One object per class per session: the factory runs only the first time a session calls that
    // class.
    if (RemoteObject *existing = session.findObject(className))
        return existing;
    std::unique_ptr<RemoteObject> object = (*factory)(session);
    if (!object)
        throw AppError(InBothLanguages(QStringLiteral("The session object of %1 could not be made."),
                                       QStringLiteral("تعذر إنشاء كائن الجلسة لـ %1."))
                           .arg(className));
    return &session.addObject(className, std::move(object));
}

RemoteReply RemoteDispatcher::dispatch(RemoteSession &session, const RemoteCall &call,
                                       const RemoteProgressSink &progress, const RemoteDataSink &data) const
{
    RemoteReply reply;
    reply.id = call.id;
    try {
        if (call.refusal)
            throw AppError(*call.refusal);
        const auto method = m_methods.constFind(call.qualifiedName());
        if (method == m_methods.cend())
            throw AppError(
                InBothLanguages(QStringLiteral("Unknown method %1."), QStringLiteral("الطريقة %1 غير معروفة."))
                    .arg(call.qualifiedName()));
        // The gate runs after the method is known but before the argument count is checked and
        // before any session object is made, so a refused call creates nothing.
        if (m_gate)
            m_gate(session, call);
        if (call.args.size() != method->argumentCount)
            throw AppError(InBothLanguages(QStringLiteral("%1 takes %2 arguments, not %3."),
                                           QStringLiteral("يأخذ %1 عدد %2 من المعاملات، لا %3."))
                               .arg(call.qualifiedName())
                               .arg(method->argumentCount)
                               .arg(call.args.size()));
        RemoteCallContext context(session, call, objectFor(session, call.className), progress, data);
        method->handler(context);
        // Result and out parameters are read only after the handler returns normally; a throwing
        // handler leaves a reply with just its id and failure.
        reply.result = context.result();
        reply.out = context.out();
    } catch (const SilentAbort &) {
        // The abort is sent with SilentAbort's fixed text, not any message of its own.
        reply.failure = RemoteFailure{RemoteFailure::Kind::Abort, QString::fromLatin1(SilentAbort::Text)};
    } catch (const AppError &error) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Error, SentText(error)};
    } catch (const std::exception &error) {
        // For a non-AppError exception, the English line is its what() text alone, and the Arabic
        // line puts that text after the method's name.
        const QString reason = QString::fromUtf8(error.what());
        reply.failure =
            RemoteFailure{RemoteFailure::Kind::Error,
                          InBothLanguages(reason,
                                          QStringLiteral("تعذر تنفيذ %1: %2").arg(call.qualifiedName(), reason))};
    } catch (...) {
        reply.failure = RemoteFailure{RemoteFailure::Kind::Error,
                                      InBothLanguages(QStringLiteral("%1 failed with an unknown error."),
                                                      QStringLiteral("فشل %1 بخطأ غير معروف."))
                                          .arg(call.qualifiedName())};
    }
    return reply;
}
