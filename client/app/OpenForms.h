#pragma once

#include <QWidget>

class QMdiArea;
class Tx11Form;

// A small window of its own (not a screen of the main window, so closing all screens leaves
// it open) that opens several laboratory lists at once: checking a box opens its list as its
// bar button would.
class TOpenForms : public QWidget
{
    Q_OBJECT

public:
    explicit TOpenForms(QWidget *owner = nullptr);

private:
    void FxBeforeOpen(bool &cancel);
    void btnCloseClick();

    Tx11Form *Fx;
};

// Opens the Open Forms window (key OpenForms_List).
void OpenOpenFormsList();

// Lays the visible, non-minimised screens side by side in full-height columns, from the
// right in right-to-left.
void TileScreensVertically(QMdiArea *area);
