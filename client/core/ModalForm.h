#pragma once

#include <QDialog>

// The base of the pick dialogs. Esc and the close box end it with Cancel (mrCancel), so that
// an opener tells Cancel (2) from any other end.
class TModalForm : public QDialog
{
    Q_OBJECT

public:
    explicit TModalForm(QWidget *parent = nullptr) : QDialog(parent) {}

    void reject() override;
};

// Shows the dialog modally with the client brought to the front (the window manager may
// refuse) and answers its modal result: mrOk, mrCancel or whatever the dialog set. A dialog
// whose loop ends without a result (the application quitting) answers mrCancel. A dialog that
// is visible, disabled or inside an MDI area throws AppError "Cannot make a visible window
// modal" and is left as it was.
int ShowModalDialog(TModalForm &dialog);
