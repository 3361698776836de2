#pragma once

#include "client/masterdata/lists/ListDesign.h"

#include <QList>
#include <QWidget>

class DataSource;
class QFormLayout;
class Tx11SpeedButton;
class Tx11dbSpeedButton;
class Tx60DBGrid;

// The controls that the reference-list screens build alike.

// The bar of data buttons on one data source: Save (F2), Cancel (Esc), Add (F4), Delete
// (Ctrl+Delete), and on a list's own bar Close (Esc) with the hidden Refresh (F6, no action).
// Esc reaches whichever of Cancel and Close is enabled. Deletions ask no question of their own:
// the list's rules ask theirs.
struct ListButtons
{
    QWidget *bar = nullptr;
    Tx11dbSpeedButton *btnSave = nullptr;
    Tx11dbSpeedButton *btnCancel = nullptr;
    Tx11dbSpeedButton *btnAdd = nullptr;
    Tx11dbSpeedButton *btnDel = nullptr;
    Tx11dbSpeedButton *btnClose = nullptr;
    Tx11SpeedButton *btnRefresh = nullptr;
};
enum class ButtonBar {
    Toolbar, // a list's own bar down the side, Close at the bottom
    TopBar,  // a list's own bar across the top
    Detail,  // the four buttons of a detail list, across
};
ListButtons ListButtonBar(QWidget *parent, DataSource *source, ButtonBar kind);

// The list grid on the source with the design's columns: editable in place (rows are added and
// edited in the grid) or read-only (the rows are edited in a panel beside it).
Tx60DBGrid *ListGrid(QWidget *parent, DataSource *source, const QList<ListColumn> &columns, bool editable);

// A panel of labelled controls, one row each; the label names its control for the keyboard.
class FieldPanel : public QWidget
{
public:
    explicit FieldPanel(QWidget *parent);

    // Adds the control under its bilingual label; answers the control.
    template <class Control>
    Control *add(const QString &arabic, const QString &english, Control *control)
    {
        addRow(arabic, english, control);
        return control;
    }
    void addRow(const QString &arabic, const QString &english, QWidget *control);
    // A control without a label, in the column of the controls (a check box that names itself,
    // a picture, a row of buttons).
    void addUnlabelled(QWidget *control);

private:
    QFormLayout *m_form;
};
