/*
 * Sends the server's questions and progress windows to the desk set last, kept in an atomic
 * pointer. Without a desk, a question is logged and returns the caller's unattended answer, and
 * progress goes to a window that shows nothing.
 */
#include "server/maintenance/ServerDesk.h"

#include "foundation/utils/Log.h"

#include <atomic>

namespace {

std::atomic<ServerDesk *> serverDesk = nullptr;

class NoProgress : public ShownProgress
{
public:
    void IncreaseProgressBar(int) override {}
};

} // namespace

void SetServerDesk(ServerDesk *desk)
{
    serverDesk = desk;
}

bool QuestionsUnattended()
{
    return serverDesk == nullptr;
}

bool AskServerQuestion(const QString &text, bool unattendedAnswer)
{
    // Reads the pointer once, so the test and the call see the same desk even if another thread
    // clears it in between.
    if (ServerDesk *desk = serverDesk)
        return desk->Sure(text);
    WriteLogLine(QStringLiteral("Without a display the question \"%1\" takes its answer: %2.")
                     .arg(text.trimmed(), unattendedAnswer ? QStringLiteral("Yes") : QStringLiteral("No")));
    return unattendedAnswer;
}

std::unique_ptr<ShownProgress> ShowProgress(int Min, int Max, const QString &CaptionA, const QString &CaptionE)
{
    if (ServerDesk *desk = serverDesk)
        return desk->CreateProgress(Min, Max, CaptionA, CaptionE);
    return std::make_unique<NoProgress>();
}
