#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the HTTP server answers to one request.
struct HttpAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    std::optional<QString> token;
    // The connection ends after the answer: the rest of the request was not read.
    bool close = false;
    // The answer went out while its call ran (HttpFramesAnswer), and whether it went whole.
    std::optional<bool> streamedWhole;

    // An error reply with the message, without a session's token.
    void setError(int errorStatus, const QString &message);
};
