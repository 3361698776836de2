#pragma once

#include <QString>

// The questions the server asks while it works on its own (the daily backup). On a machine
// without a display nobody could answer a box, and a box waiting there would stop the timer and
// the server's end: there every question takes its unattended answer, and the question with its
// answer goes to the server's log.
void SetQuestionsUnattended(bool unattended);
bool QuestionsUnattended();

// Sure() with the display, else the unattended answer, logged.
bool AskServerQuestion(const QString &text, bool unattendedAnswer);
