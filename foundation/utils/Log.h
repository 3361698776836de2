#pragma once

#include <QString>

// Lines appended to the program's log file (LogFileName()), in the ANSI code page with CR LF.
// Safe from any thread: each line is written whole under one lock. A line that cannot be
// written is dropped; logging never makes its caller fail.

// Writes the text at the present trace depth (nothing for an empty text), then deepens by 4.
void TraceEnter(const QString &text);
// Makes the trace 4 shallower, never below 0.
void TraceLeave();
// One line indented by the present trace depth.
void WriteTraceLine(const QString &text);
// One line as given, whatever the trace depth.
void WriteLogLine(const QString &line);

int TraceDepth();
