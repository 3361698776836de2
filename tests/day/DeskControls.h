#pragma once

#include "tests/day/Workstation.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class TOrderListForm;

// How the day's steps use a screen as a user does: controls found by object name, clicks, typed
// text, choices in drop lists, and the boxes a click opens answered by their buttons' roles.

// What a step expects of the next box that opens: a question answered Yes, a notice closed with
// Ok, or a dialog of the screen (a calendar) that the step fills in and ends itself.
struct BoxAnswer {
    enum class Kind { Yes, Ok, Dialog };
    Kind kind;
    std::function<void(QWidget *dialog)> fill;

    static BoxAnswer yes() { return {Kind::Yes, {}}; }
    static BoxAnswer ok() { return {Kind::Ok, {}}; }
    static BoxAnswer dialog(std::function<void(QWidget *)> fill) { return {Kind::Dialog, std::move(fill)}; }
};

[[noreturn]] void DeskFailure(const QString &what);

// The control of that object name on the screen; throws when the screen has none.
template <class Control>
Control *ControlOf(QWidget *screen, const QString &name)
{
    auto *control = screen->findChild<Control *>(name);
    if (!control)
        DeskFailure(QStringLiteral("%1 has no control %2").arg(screen->objectName(), name));
    return control;
}

// Runs the action (a user's click or key) and answers the boxes it opens, in turn; fails with the
// box's text when a box was not expected or not of the expected kind (an error box, a busy
// error), and when an expected box never opened.
void AnswerDuring(const QString &what, const std::function<void()> &action, QList<BoxAnswer> answers = {});

// Clicks the screen's button, which must be offered (shown and enabled), answering its boxes.
void Press(QWidget *screen, const QString &button, QList<BoxAnswer> answers = {});
// Types the text into the edit (a line or a memo) in place of what it held.
void Type(QWidget *screen, const QString &edit, const QString &text);
// Chooses the item of that id in the drop list, as a click in its open list does.
void Choose(QWidget *screen, const QString &list, int id);
// Clicks the check box (it changes its state).
void Tick(QWidget *screen, const QString &box);
// Clicks the tooth's button on the screen's teeth chart.
void ClickTooth(QWidget *screen, int tooth);
// Clicks the tabs of the page's page control until the page of that name shows.
void ShowPage(QWidget *screen, const QString &page);

// The grid row of the list whose cells show the text; an invalid index for none.
QModelIndex ListedRow(TOrderListForm *list, const QString &text);
// Refreshes the list (F6) until the order of that patient shows in it, up to a minute; throws
// then.
QModelIndex WaitUntilListed(TOrderListForm *list, const QString &patient);
// Double clicks the row, as a user opens the order; a refusal box fails.
void OpenListedOrder(TOrderListForm *list, const QModelIndex &row);

// Takes the screenshot the first time a step of the program asks for it in the desk's language: a
// list is shot when it first shows the order, while it still holds the orders before it.
void ShootOnce(const Workstation &desk, const QString &name);

// Opens the list of that form name from the main window's bar and opens the patient's order from
// it once it is listed; the newest screen of class Screen is what opened.
template <class Screen>
Screen *OpenFromList(Workstation &desk, const QString &barButton, const QString &listForm, const QString &patient,
                     const QString &listShot = QString())
{
    desk.click(barButton);
    auto *list = desk.screen<TOrderListForm>(listForm);
    if (!list)
        DeskFailure(barButton + QStringLiteral(" opened no list"));
    const QModelIndex row = WaitUntilListed(list, patient);
    if (!listShot.isEmpty())
        ShootOnce(desk, listShot);
    Screen *before = desk.screen<Screen>();
    OpenListedOrder(list, row);
    Screen *opened = desk.screen<Screen>();
    if (!opened || opened == before)
        DeskFailure(QStringLiteral("the order of %1 did not open from %2").arg(patient, barButton));
    return opened;
}
