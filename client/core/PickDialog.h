#pragma once

#include "client/core/ListSql.h"
#include "client/core/ModalForm.h"

#include <QString>

#include <memory>

class DataSet;
class DataSource;
class QLineEdit;
class Tx11Form;
class Tx11SpeedButton;
class Tx60DBGrid;

// What a pick dialog lists and how it is named. The rows come from the table through the
// provider, ordered by the name of the interface language ("name_a" or "name_e").
struct TPickListDesign {
    QString FormName;
    QString CaptionA;
    QString CaptionE;
    QString SearchEditName;
    QString ColumnTitleA;
    QString ColumnTitleE;
    QString ProviderName;
    QString TableName;
    QString IdField;
};

// A modal list to pick one row from: a search edit on top, a read-only grid with the names in
// the interface language, Ok (Enter, or a double click on the grid) and Cancel (Esc). Ok keeps
// the current row's id in ResultId (0 for an empty list). A list that cannot be opened shows
// its error and stays empty; any other failure while opening shows the form's name and the
// error, and closes the dialog with Cancel.
class TPickDialog : public TModalForm
{
    Q_OBJECT

public:
    explicit TPickDialog(TPickListDesign design, QWidget *parent = nullptr);
    ~TPickDialog() override;

    int ResultId = 0;

    QLineEdit *searchEdit() const { return m_search; }
    Tx60DBGrid *grid() const { return G; }
    DataSet *rows() const { return db.get(); }

private:
    void FxBeforeOpen(bool &cancel);
    void FilterList();
    void btnOkClick();

    TPickListDesign m_design;
    Tx11Form *Fx;
    QLineEdit *m_search;
    Tx60DBGrid *G;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;
    std::unique_ptr<DataSet> db;
    DataSource *m_source;
};

// Runs the dialog starting from id: Ok stores the chosen id in id and answers it; Cancel (the
// button, Esc, the close box) stores -1 and answers -1; any other end answers 0 and leaves id.
int RunPickDialog(TPickDialog &dialog, int &id);
