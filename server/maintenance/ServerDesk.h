#pragma once

#include <QString>

#include <memory>

// Where the server's own work (the daily backup, a restore) asks its questions and shows its
// progress: the boxes and windows of the desktop, which the server's windows put in place while
// they live (server/ui/DesktopDesk.h). On a machine without a display there is no desk: nobody
// could answer a box, and a box waiting there would stop the schedule and the server's end, so
// every question takes its unattended answer, which the server's log tells with the question, and
// no progress shows.

// A progress window from its minimum to its maximum; it closes when it goes.
class ShownProgress
{
public:
    virtual ~ShownProgress() = default;
    virtual void IncreaseProgressBar(int Increment) = 0;
};

class ServerDesk
{
public:
    virtual ~ServerDesk() = default;
    // The yes/no confirmation of the text, with the focus on No.
    virtual bool Sure(const QString &text) = 0;
    // The progress window, its caption the stem of each language followed by the percent.
    virtual std::unique_ptr<ShownProgress> CreateProgress(int Min, int Max, const QString &CaptionA,
                                                          const QString &CaptionE) = 0;
};

// The desk that answers from now on, or none (nullptr). The caller keeps it alive while it is set.
void SetServerDesk(ServerDesk *desk);
// Whether no desk answers.
bool QuestionsUnattended();

// The desk's Sure(), else the unattended answer, logged.
bool AskServerQuestion(const QString &text, bool unattendedAnswer);
// The desk's progress window; without a desk, one that shows nothing.
std::unique_ptr<ShownProgress> ShowProgress(int Min, int Max, const QString &CaptionA, const QString &CaptionE);
