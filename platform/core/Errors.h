#pragma once

#include <QString>
#include <exception>
#include <string>

// A failure whose text is shown to the user in the error box. One told in both languages keeps
// its English text as the message (what the logs write) and shows its Arabic text to an Arabic
// interface.
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    AppError(QString message, QString arabicMessage) : AppError(std::move(message))
    {
        m_arabicMessage = std::move(arabicMessage);
    }

    const QString &message() const noexcept { return m_message; }
    // Empty for a failure told in English only.
    const QString &arabicMessage() const noexcept { return m_arabicMessage; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    QString m_arabicMessage;
    std::string m_utf8;
};

// Ends the current operation without showing anything: a refusal or failed check that has
// already told the user why. The one guard around every slot swallows it.
class SilentAbort : public std::exception
{
public:
    static constexpr const char *Text = "Operation aborted";
    const char *what() const noexcept override { return Text; }
};

// The text of any exception as the error box shows it: an AppError's message, or what() read
// as UTF-8.
inline QString ExceptionText(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromUtf8(error.what());
}

[[noreturn]] inline void Abort()
{
    throw SilentAbort();
}

// True for the silent abort's text in any letter case: an abort that came back from the
// server arrives as an error with this text and must stay silent too.
inline bool IsAbortText(const QString &text)
{
    return text.compare(QLatin1String(SilentAbort::Text), Qt::CaseInsensitive) == 0;
}
