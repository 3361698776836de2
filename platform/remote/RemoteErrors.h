#pragma once

#include "platform/core/Errors.h"

#include <QString>
#include <initializer_list>
#include <type_traits>

// The failures of the client's connection that reach the user, each in English (for the logs)
// and Arabic (shown to an Arabic interface), with %1 and %2 for their details.
enum class RemoteErrorId {
    ConnectFailed,  // host:port, reason
    WaitFailed,     // reason
    SendFailed,     // reason
    ReceiveFailed,  // reason
    NoAnswer,       // milliseconds
    ServerClosed,
    BrokenAnswer,   // reason
    HttpFailed,     // host:port, reason
    HttpStatus,     // status
    SessionEnded,
    NotConnected,
    FrameTooLarge,  // bytes
    FrameOverLimit, // bytes, limit
};

// A detail of a message; one without an Arabic text shows the English one in both.
struct RemoteErrorDetail
{
    RemoteErrorDetail(const QString &text) : english(text), arabic(text) {}
    RemoteErrorDetail(const QString &englishText, const QString &arabicText)
        : english(englishText), arabic(arabicText.isEmpty() ? englishText : arabicText)
    {}
    template <typename Number>
        requires std::is_arithmetic_v<Number>
    RemoteErrorDetail(Number number) : RemoteErrorDetail(QString::number(number))
    {}

    QString english;
    QString arabic;
};

// The failure with its details filled in, in both languages.
AppError RemoteError(RemoteErrorId id, std::initializer_list<RemoteErrorDetail> details = {});

// The reason of a system error number in Arabic; empty for a number without one.
QString ArabicSystemReason(int error);
