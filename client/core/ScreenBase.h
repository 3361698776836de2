#pragma once

#include "client/core/ModalForm.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/WinColor.h"

#include <QString>
#include <QWidget>

class DataSet;
class QScrollArea;
class QVBoxLayout;

// How a screen names itself and where its form component places it.
struct ScreenDesign
{
    QString name;     // the form's objectName, which also names its section of the ini file
    QString captionA; // the captions of the form, shown by the caption panel too
    QString captionE;
    TxFormOptions options;
    bool captionPanel = true; // the blue caption panel on top, which drags the window
    // The caption panel's plain colour in place of the blue gradient (0: the gradient).
    WinColor::Value captionColor = 0;
};

// What every screen does once, whether it lives in the main window's MDI area (TScreenForm)
// or runs as a modal dialog (TModalScreen). The constructor makes the form frameless, gives it
// Fx with the design's options and captions, and a column layout topped by the caption panel.
// A screen's own constructor then adds its controls to Column(), fills Fx's messages and
// binds its datasets. When the form is first shown, its layout direction follows the
// application's, Fx's menu captions follow the language, and FormBeforeOpen does the
// screen's loading.
class ScreenBase
{
public:
    Tx11Form *Fx;

    // Reads again what the screen shows, once the user has logged in again on a new connection;
    // what the user typed or chose (entries, filters, the day shown) stays. The default reads
    // nothing, so a screen of entries keeps them as they are.
    virtual void ReloadAfterLogin() {}

protected:
    ScreenBase(QWidget *form, const ScreenDesign &design);
    virtual ~ScreenBase() = default;

    QVBoxLayout *Column() const { return m_column; }
    // The part of the form below its action buttons, added to Column() at the first call: when
    // the main window's screens area is lower than the form, it scrolls up and down while the
    // buttons above it stay in sight. It never scrolls sideways: the form is as wide as it.
    QWidget *ScrollingBody();
    // Fixes the form at its size hint, lowered to what the main window's screens area holds
    // (the body then scrolls), and places its window in the area again at that size.
    void FixToScreensArea();
    // The screen's loading: open its datasets, fill its controls, place the focus. A failure
    // shows in the error box after the form's name and closes the form; Abort() closes it
    // silently.
    virtual void FormBeforeOpen() {}
    // Puts a rule's answer into force: 0 lets the action go on; any other number is a message
    // of Fx, shown in the error box (the focus then goes to the target) before the action is
    // aborted. The one way a screen refuses.
    void AbortOnRefusal(int refusal, const FocusTarget &focusTarget = {}) const;

private:
    QWidget *m_form;
    QVBoxLayout *m_column;
    QScrollArea *m_body = nullptr;
};

// True while the dataset holds what the user typed: a row in edit or changes not yet sent.
bool HoldsEntries(const DataSet &dataSet);

// Runs the reload step of every open screen, those in the main window's MDI area first, each on
// its own: a failure is shown and the other screens still reload.
void ReloadOpenScreens();

// Refuses the action with the rights refusal and a silent abort unless the user's rights on the
// screen allow it ("Open", "Add", "Edit", "Delete").
void RequireScreenRight(const QString &screenKey, const QString &action);

// The base of the screens in the main window's MDI area.
class TScreenForm : public QWidget, public ScreenBase
{
    Q_OBJECT

public:
    explicit TScreenForm(const ScreenDesign &design, QWidget *parent = nullptr)
        : QWidget(parent), ScreenBase(this, design)
    {
    }
};

// The base of the modal screens, run through ShowModalDialog.
class TModalScreen : public TModalForm, public ScreenBase
{
    Q_OBJECT

public:
    explicit TModalScreen(const ScreenDesign &design, QWidget *parent = nullptr)
        : TModalForm(parent), ScreenBase(this, design)
    {
    }
};
