#pragma once

#include <QString>

// How the HTTP server ends a connection: refused before its request is read, or closed after
// its last answer.
namespace HttpConnectionEnd {

// Answers 503 with the message without reading the request, and ends the sending direction.
// A peer that takes nothing is not waited for.
void refuse(int socket, const QString &message);

// Closes the connection. When the server closed it after an answer while the peer may still be
// sending (a body refused unread), the data left unread would make the peer's end reset, and a
// reset can overtake the answer (a 413) on its way: what the peer still sends is read and dropped
// until it closes its end, for a second at most.
void close(int socket, bool peerMayBeSending);

} // namespace HttpConnectionEnd
