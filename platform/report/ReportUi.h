#pragma once

#include <QString>

#include <functional>

class QWidget;

// The report layer's windows speak the application's language: Arabic when it runs
// right-to-left, English otherwise.
QString ReportCaption(const char *arabic, const char *english);

// Runs the action for a slot or event handler: an error it throws goes to the reporter (its
// Arabic text in an Arabic interface, when it has one) and a silent abort ends it quietly.
// True when the action ran to its end.
bool RunReportingErrors(const std::function<void()> &action, const std::function<void(const QString &)> &reportError);

// The error box of the report layer's windows, with its button in the interface's language.
void ShowReportError(QWidget *parent, const QString &title, const QString &text);
