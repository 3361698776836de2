#pragma once

#include "platform/core/CallerText.h"

#include <QString>

#include <functional>

// Lines appended to the program's log file (LogFileName()), in the ANSI code page with CR LF.
// Every line starts with the local date and time ("2024-03-05 14:07:09 "); a control or
// line-separator character in the text (which may come from data) is written as "?", so that
// one call is always one line. Safe from any thread: each line is written whole under one
// lock. A line that cannot be written is dropped and counted; logging never makes its caller
// fail.
//
// The log takes a bounded room: a line holds at most MaxLogLineLength characters (a longer one
// is cut, its length noted), and once the file would pass MaxLogFileBytes it is moved aside to
// "<log file>.1", replacing the older part there, and begun anew.

constexpr int MaxLogLineLength = 2000;
constexpr qint64 MaxLogFileBytes = 8 * 1024 * 1024;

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
// and line-separator characters as "?", cut to MaxLogLineLength characters.
QString LogLineText(const QString &text);

// A text that a caller chose (a name, a statement, a refused value, a failure that quotes
// them) goes into a line as CallerText (platform/core/CallerText.h) gives it.

// Asked, under the log's lock, before each line is written: the open log file and the bytes
// that the line takes in it. A line that it refuses is dropped and counted. None by default.
using LogRoomCheck = std::function<bool(int file, qint64 bytes)>;
void SetLogRoomCheck(LogRoomCheck check);
