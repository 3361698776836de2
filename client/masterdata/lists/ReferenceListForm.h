#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/ListDesign.h"
#include "client/masterdata/lists/ListParts.h"

#include <memory>

class DataSet;
class FieldPanel;
class ListRows;
class Tx11Panel;
class Tx60DBGrid;

// How a list shows its rows: edited in place in a grid that fills the window, with its bar
// down the side; or read-only in a grid beside a panel of labelled edits, with its bar on top.
enum class ListLayout { Grid, EditPanel };

// A reference list in the main window, built from its design: the rows with their rules
// (ListRows), the grid, the button bar and, for an edit-panel list, the panel P1 that the
// member fills with its edits.
class TReferenceListForm : public TScreenForm
{
    Q_OBJECT

public:
    TReferenceListForm(const ListDesign &design, ListLayout layout, QWidget *parent = nullptr);
    ~TReferenceListForm() override;

    // The size the window opens at: every column of the grid in view.
    QSize sizeHint() const override;

    ListRows &rows() const { return *m_rows; }
    DataSet &db() const;
    // The rows are read again unless the user is editing one.
    void ReloadAfterLogin() override;

    // The grid of the rows: G edited in place, or G1 beside the edit panel (the other is null).
    Tx60DBGrid *G = nullptr;
    Tx60DBGrid *G1 = nullptr;
    FieldPanel *P1 = nullptr;
    ListButtons buttons;

protected:
    // A member's steps before its rows are read (filling drop lists) and after (the focus).
    virtual void BeforeRowsOpen() {}
    virtual void AfterRowsOpen() {}

private:
    void FormBeforeOpen() override;
    void buildGridLayout();
    void buildEditPanelLayout();

    std::unique_ptr<ListRows> m_rows;
    QSize m_designedSize;
};

// Shows the list in the main window when the user may open it; otherwise drops it silently.
void ShowReferenceList(TReferenceListForm *form);
// The same for a list edited in its grid, which its design alone makes: each call opens a
// further window of it.
void OpenReferenceList(const ListDesign &design);
