/*
 * Turns an answer into an encoded error reply with no call id, and drops any session token.
 */
#include "platform/remote/HttpAnswer.h"

#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteMessage.h"

void HttpAnswer::setError(int errorStatus, const QString &message)
{
    status = errorStatus;
    contentType = RemoteHttp::ContentType;
    body = RemoteWire::encodeReply(RemoteWire::errorReply(std::nullopt, message));
    token.reset();
}
