/*
 * Decides whether a server question shows a message box or answers itself. An atomic flag set by
 * SetQuestionsUnattended makes the choice; when it is set, the question and the caller's answer go
 * to the log and that answer is returned.
 */
#include "server/maintenance/ServerQuestions.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"

#include <atomic>

namespace {

std::atomic<bool> unattendedQuestions = false;

} // namespace

void SetQuestionsUnattended(bool unattended)
{
    unattendedQuestions = unattended;
}

bool QuestionsUnattended()
{
    return unattendedQuestions;
}

bool AskServerQuestion(const QString &text, bool unattendedAnswer)
{
    if (!unattendedQuestions)
        return Sure(text, false);
    WriteLogLine(QStringLiteral("Without a display the question \"%1\" takes its answer: %2.")
                     .arg(text.trimmed(), unattendedAnswer ? QStringLiteral("Yes") : QStringLiteral("No")));
    return unattendedAnswer;
}
