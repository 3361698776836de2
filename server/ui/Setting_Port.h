#pragma once

#include <QDialog>

class Tx11Edit;
class Tx11Form;
struct ServerPorts;

// The port dialog of the first start: the TCP and HTTP ports of the remote-method server.
class TSettingPort : public QDialog
{
    Q_OBJECT

public:
    explicit TSettingPort(ServerPorts &ports, QWidget *parent = nullptr);

    // Ok: both ports must be given, each from 1 to 65535; they are then set and written to the
    // ini file and the dialog ends with OK. Otherwise the error box says what is missing and
    // the dialog stays. Cancel ends it and changes nothing.
    void Button_Click(QObject *sender);

private:
    ServerPorts &m_ports;
    Tx11Form *Fx;
    Tx11Edit *xTCP;
    Tx11Edit *xHTTP;
};

// Shows the port dialog modally; true when it ended with OK, which has set both ports.
bool RunPortDialog(ServerPorts &ports);
