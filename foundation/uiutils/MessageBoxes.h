#pragma once

#include <QPointer>
#include <QString>
#include <cstddef>
#include <exception>

class DataSet;
class Field;

// Where the focus goes after a box: a control, or the control that shows a data field. The
// box runs an event loop, so the target is held weakly and one that went away meanwhile is
// ignored.
class FocusTarget
{
public:
    FocusTarget(std::nullptr_t = nullptr) {}
    FocusTarget(QObject *control) : m_control(control) {}
    FocusTarget(Field *field);

    // Focuses the control when it can take the focus now; nothing otherwise.
    void apply() const;

private:
    QPointer<QObject> m_control;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
};

// The bilingual message boxes (TT11FormMsg). Captions and buttons follow the application's
// layout direction (right-to-left shows the Arabic side). The caller passes text already in
// the current language. After an information or error box the focus goes to focusTarget
// when it can take it. Off the GUI thread no box is created: the text is logged, and the
// questions answer true (the person who asked for the action sits at the client).

void ShowMsg(const QString &text, const FocusTarget &focusTarget = {});
// Shows nothing for the silent abort's text ("Operation aborted", any letter case).
void ShowError(const QString &text, const FocusTarget &focusTarget = {});
// ShowError, then the silent abort.
[[noreturn]] void ShowErrorAbort(const QString &text, const FocusTarget &focusTarget = {});
// The text, a blank and "Are you sure?"; true on Yes.
bool Sure(const QString &text, bool defaultYes = false);
// The text alone as a yes-or-no question; true on Yes.
bool SelectYes(const QString &text, bool defaultYes = false);

// The text of an exception as the user reads it: a failure told in both languages shows its Arabic
// text in right-to-left, any other its ExceptionText.
QString ShownText(const std::exception &error);

// True on the GUI thread of a widget application, the only place where a box may be created.
bool CanShowBoxes();
// Gives the focus to target when it is a widget that can take it now; anything else is ignored.
void MoveFocusTo(QObject *target);
