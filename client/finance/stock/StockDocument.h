#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/stock/StockRules.h"

#include <QHash>

#include <memory>

class DataSet;
class DataSource;
class QLineEdit;
class Tx11SpeedButton;
class Tx60DBGrid;

// A stock-in or stock-out document (one design, the differences as data): the header with its
// number, date and remarks over the lines of primary materials and quantities. The header and
// the lines are saved together as one change, and a document is deleted with its lines; the
// server refuses a change that takes a material's stock below zero. Dates are stored Gregorian.
class TStockDocument : public TScreenForm
{
    Q_OBJECT

public:
    explicit TStockDocument(StockKind kind, QWidget *parent = nullptr);
    ~TStockDocument() override;

    DataSet &documents() const { return *db1; }
    DataSet &lines() const { return *db2; }
    // The document being entered or changed differs from the stored one.
    bool isChanged() const { return m_changed; }
    // The stored date of the document on screen, Gregorian yyyymmdd (0: none).
    int transDate() const { return m_date; }

    // The tool bars' actions.
    void btnSaveClick();
    void btnCancelClick();
    void btnAddClick();
    void btnDelClick();
    void btnTransDateClick();
    void btnAddLineClick();
    void btnDelLineClick();
    // Picks the current line's material (the grid's material column does it on entry).
    void PickMaterial();

    QLineEdit *xTrans_ID;
    QLineEdit *xTrans_date;
    QLineEdit *xRemarks;
    Tx11SpeedButton *btnTransDate;
    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnCancel;
    Tx11SpeedButton *btnAdd;
    Tx11SpeedButton *btnDel;
    Tx11SpeedButton *btnClose;
    Tx11SpeedButton *btnFirst;
    Tx11SpeedButton *btnPrior;
    Tx11SpeedButton *btnNext;
    Tx11SpeedButton *btnLast;
    Tx11SpeedButton *btnAddLine;
    Tx11SpeedButton *btnDelLine;
    Tx60DBGrid *G2;

private:
    struct Material {
        QString nameA, nameE;
        int unit = 0;
        QString unitA, unitE;
    };

    void FormBeforeOpen() override;
    QWidget *documentBar();
    QWidget *headerPanel();
    QWidget *linesPanel();
    void loadMaterials();
    void openDocuments();
    void showDocument();
    void openLines(int id);
    void moveTo(void (DataSet::*move)());
    void markChanged();
    void updateButtons();
    void lineCalcFields(DataSet &line);
    void lineBeforePost(DataSet &line);
    Money availableFor(int material);
    QString key() const;

    StockKind m_kind;
    std::unique_ptr<DataSet> db1;
    std::unique_ptr<DataSet> db2;
    DataSource *m_lineSource;
    QHash<int, Material> m_materials;
    int m_id = 0;   // the document on screen; 0 while a new one is entered
    int m_date = 0; // Gregorian
    bool m_changed = false;
};

// Opens a new document screen in the main window with the "Open" right of "Stock_IN" or
// "Stock_Out".
void OpenStockIn();
void OpenStockOut();
