/*
 * Shows the first-start port dialog: two integer edits for the TCP and HTTP ports, each started
 * from the default port, with Ok and Cancel both routed to Button_Click. Ok checks the entries and
 * writes them through WriteServerPorts. Only after that write does it copy them into the caller's
 * ServerPorts. RunPortDialog runs the dialog modally and reports whether it ended with OK.
 */
#include "server/ui/Setting_Port.h"

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/vocabulary/DefaultPorts.h"
#include "server/startup/ServerPorts.h"

#include <QGridLayout>

namespace {

constexpr int MsgEnterPorts = 1;
constexpr int MsgPortRange = 2;

// Only digits are taken, at most five of them, so an entry stays below 100000; the 1 to 65535
// range is checked on Ok.
Tx11Edit *PortEdit(QWidget *parent, const char *name, int port)
{
    auto *edit = new Tx11Edit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataEntry(DeInteger);
    edit->setMaxLength(5);
    edit->setText(QString::number(port));
    return edit;
}

} // namespace

TSettingPort::TSettingPort(ServerPorts &ports, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ports(ports)
{
    setObjectName(QStringLiteral("SettingPort"));
    setWindowTitle(QStringLiteral("Setting TCP Port"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter);
    Fx->setCaption_a(QStringLiteral("ضبط مخرج TCP"));
    Fx->setCaption_e(QStringLiteral("Setting TCP Port"));
    Fx->BiStrings().SetItems({
        {MsgEnterPorts, QStringLiteral("Please enter port numbers."), QStringLiteral("من فضلك أدخل أرقام المخارج.")},
        {MsgPortRange, QStringLiteral("Port numbers go from 1 to 65535."),
         QStringLiteral("أرقام المخارج من 1 إلى 65535.")},
    });

    // The edits start from the defaults, whatever m_ports held before.
    xTCP = PortEdit(this, "xTCP", DefaultPort::TCP);
    xHTTP = PortEdit(this, "xHTTP", DefaultPort::HTTP);
    auto *fields = new QGridLayout;
    fields->addWidget(ControlCaption(this, QStringLiteral("مخرج TCP"), QStringLiteral("TCP port"), xTCP), 0, 0);
    fields->addWidget(xTCP, 0, 1);
    fields->addWidget(ControlCaption(this, QStringLiteral("مخرج HTTP"), QStringLiteral("HTTP port"), xHTTP), 1, 0);
    fields->addWidget(xHTTP, 1, 1);

    LayOutOkCancelDialog(this, QStringLiteral("إعداد الإتصالات"), QStringLiteral("Port settings"), fields,
                         [this](QObject *button) { Button_Click(button); });
}

void TSettingPort::Button_Click(QObject *sender)
{
    // Only the button named btnCancel counts as Cancel; any other sender is taken as Ok.
    if (sender->objectName() == QLatin1String("btnCancel")) {
        reject();
        return;
    }
    // A blank or all-space field is told before any number is read from it.
    if (xTCP->text().trimmed().isEmpty() || xHTTP->text().trimmed().isEmpty())
        ShowErrorAbort(Fx->GetBiString(MsgEnterPorts));
    // Starting from a copy keeps every other field of the caller's ports as it was.
    ServerPorts entered = m_ports;
    entered.TCP = xTCP->AsInteger();
    entered.HTTP = xHTTP->AsInteger();
    // A value such as 0 or 70000 fails here, and the box is given the edit that holds it.
    if (!IsServerPort(entered.TCP))
        ShowErrorAbort(Fx->GetBiString(MsgPortRange), xTCP);
    if (!IsServerPort(entered.HTTP))
        ShowErrorAbort(Fx->GetBiString(MsgPortRange), xHTTP);
    WriteServerPorts(entered);
    // The caller's ports change only after the write.
    m_ports = entered;
    accept();
}

bool RunPortDialog(ServerPorts &ports)
{
    TSettingPort dialog(ports);
    return dialog.exec() == QDialog::Accepted;
}
