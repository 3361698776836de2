#pragma once

#include <QString>

// Lines appended to the program's log file (LogFileName()), in the ANSI code page with CR LF.
// Every line starts with the local date and time ("2024-03-05 14:07:09 "); a control or
// line-separator character in the text (which may come from data) is written as "?", so that
// one call is always one line. Safe from any thread: each line is written whole under one
// lock. A line that cannot be written is dropped; logging never makes its caller fail.

// Writes the text at the present trace depth (nothing for an empty text), then deepens by 4.
void TraceEnter(const QString &text);
// Makes the trace 4 shallower, never below 0.
void TraceLeave();
// One line indented by the present trace depth.
void WriteTraceLine(const QString &text);
// One line as given, whatever the trace depth.
void WriteLogLine(const QString &line);

int TraceDepth();

// The text as a line of the log shows it: stamped with the present date and time, its control
// and line-separator characters as "?".
QString LogLineText(const QString &text);
