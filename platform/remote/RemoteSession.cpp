/*
 * Keeps a session's objects in the order they were added, finds one by class name with a linear
 * scan, destroys them newest first, and makes session tokens from the system's generator.
 */
#include "platform/remote/RemoteSession.h"

#include <QRandomGenerator>

RemoteSession::RemoteSession(QString id) : m_id(std::move(id)) {}

RemoteSession::~RemoteSession()
{
    // Later objects may use earlier ones, so they go first.
    while (!m_objects.empty())
        m_objects.pop_back();
}

RemoteObject *RemoteSession::findObject(const QString &className) const
{
    for (const auto &[name, object] : m_objects)
        if (name == className)
            return object.get();
    return nullptr;
}

RemoteObject &RemoteSession::addObject(const QString &className, std::unique_ptr<RemoteObject> object)
{
    // Nothing checks for a name already present: a second object under one class name is kept, but
    // findObject goes on returning the first.
    m_objects.emplace_back(className, std::move(object));
    return *m_objects.back().second;
}

QString NewSessionToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}
