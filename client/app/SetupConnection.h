#pragma once

#include <QDialog>

class Tx11BitBtn;
class Tx11Edit;
class Tx11Form;
class Tx11RadioButton;

namespace client {
class TDM;
}

// The connection settings: local machine, network or internet, with their ports, host and
// path. Ok tests the setting against the server before it writes the ini section
// "Connection"; a failed test leaves the ini as it was and the dialog open. Ends with mrOk
// after the writes, mrCancel otherwise.
class TSetupConnection : public QDialog
{
    Q_OBJECT

public:
    TSetupConnection(client::TDM &dm, QWidget *owner = nullptr);

    Tx11RadioButton *rrLocal;
    Tx11RadioButton *rrNetwork;
    Tx11RadioButton *rrWeb;
    Tx11Edit *xTCP1;
    Tx11Edit *xTCP2;
    Tx11Edit *xHost2;
    Tx11Edit *xHTTP;
    Tx11Edit *xHost3;
    Tx11Edit *xPath;
    Tx11BitBtn *btnOk;
    Tx11BitBtn *btnCancel;

private:
    void FxBeforeOpen();
    void btnOkClick();

    client::TDM &m_dm;
    Tx11Form *Fx;
};
