/*
 * Lets the user pick how the client reaches the server: local machine by TCP port, network by TCP
 * port and host, or internet by HTTP port, host and path. Each radio button owns a panel holding
 * its fields. FxBeforeOpen, hooked to the form's before-open event, fills every field from the
 * data module's ports and stored setting and then enables all three choices. Ok copies the chosen
 * ports into the data module, builds connection parameters, opens a test connection and asks for
 * the server version. Only after that succeeds are the ini values written and the dialog ended
 * with mrOk.
 */
#include "client/app/SetupConnection.h"

#include "client/app/ClientDM.h"
#include "client/core/ServerMethodProxies.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/VirtualKeys.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

Tx11Edit *edit(QWidget *parent, const char *name)
{
    auto *control = new Tx11Edit(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

Tx11RadioButton *choice(QWidget *parent, const char *name, const char *arabic, const char *english)
{
    return BilingualControl<Tx11RadioButton>(parent, QString::fromLatin1(name), QString::fromUtf8(arabic),
                                             QString::fromUtf8(english));
}

// The panel of one choice: its fields, one labelled row each.
Tx11Panel *fieldsPanel(QWidget *parent, const QList<std::pair<Tx11Label *, Tx11Edit *>> &rows)
{
    // Each label and edit was created with the dialog as parent and is reparented below so that it
    // sits inside this bordered panel.
    auto *panel = new Tx11Panel(parent);
    panel->setShowCaption(false);
    panel->setBevelOuter(bvLowered);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 4, 8, 4);
    for (int row = 0; row < rows.size(); ++row) {
        rows[row].first->setParent(panel);
        rows[row].second->setParent(panel);
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    return panel;
}

} // namespace

TSetupConnection::TSetupConnection(client::TDM &dm, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("SetupConnection"));
    Fx = new Tx11Form(this);
    Fx->setCaption_a(QStringLiteral("إعداد الإتصالات"));
    Fx->setCaption_e(QStringLiteral("Setup connection"));
    Fx->setOptions(FoSavePosition | FoAutoFree);
    Fx->setBeforeOpen([this](QObject *, bool &) { FxBeforeOpen(); });

    xTCP1 = edit(this, "xTCP1");
    xTCP2 = edit(this, "xTCP2");
    xHost2 = edit(this, "xHost2");
    xHTTP = edit(this, "xHTTP");
    xHost3 = edit(this, "xHost3");
    xPath = edit(this, "xPath");
    for (Tx11Edit *port : {xTCP1, xTCP2, xHTTP})
        port->setDataEntry(DeInteger);
    for (Tx11Edit *text : {xHost2, xHost3, xPath})
        text->setFixedSize(2);

    rrLocal = choice(this, "rrLocal", "الجهاز المحلي", "Local machine");
    rrNetwork = choice(this, "rrNetwork", "شبكة محلية", "Network");
    rrWeb = choice(this, "rrWeb", "إنترنت", "Internet");
    // Labels come from lambdas so that each panel gets its own widget: a Qt widget has one parent,
    // and handing one label to two panels would move it out of the first.
    const auto tcpLabel = [this] { return FieldLabel(this, QStringLiteral("منفذ TCP"), QStringLiteral("TCP port")); };
    const auto hostLabel = [this] { return FieldLabel(this, QStringLiteral("الجهاز المضيف"), QStringLiteral("Host name")); };
    rrLocal->setControl(fieldsPanel(this, {{tcpLabel(), xTCP1}}));
    rrNetwork->setControl(fieldsPanel(this, {{tcpLabel(), xTCP2}, {hostLabel(), xHost2}}));
    rrWeb->setControl(fieldsPanel(this, {{FieldLabel(this, QStringLiteral("منفذ HTTP"), QStringLiteral("HTTP port")), xHTTP},
                                         {hostLabel(), xHost3},
                                         {FieldLabel(this, QStringLiteral("المسار"), QStringLiteral("Path")), xPath}}));
    // Designed with the network and internet choices off; the settings turn them on.
    rrNetwork->setEnabled(false);
    rrWeb->setEnabled(false);

    btnOk = DialogButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), VirtualKey::Return);
    btnCancel = DialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"), VirtualKey::Escape,
                             mrCancel);
    ConnectGuarded(btnOk, &QAbstractButton::clicked, this, [this] { btnOkClick(); });

    auto *choices = new QVBoxLayout;
    // Each radio button is followed by its own field panel, so every panel stacks under its
    // choice.
    for (Tx11RadioButton *button : {rrLocal, rrNetwork, rrWeb}) {
        choices->addWidget(button);
        choices->addWidget(button->Control());
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(DialogCaptionPanel(this, QStringLiteral("إعداد الإتصالات"), QStringLiteral("Setup connection"), 30, 10));
    layout->addLayout(choices);
    layout->addStretch();
    layout->addLayout(DialogButtonRow({btnOk, btnCancel}));
    rrLocal->setChecked(true);
    setFixedSize(360, 330);
}

void TSetupConnection::FxBeforeOpen()
{
    const client::ConnectionSetting setting = m_dm.ReadConnectionSetting();
    // Both TCP fields show the same port and both host fields the same host, so whichever choice
    // the user switches to starts from the stored values.
    xTCP1->setAsInteger(m_dm.tcpPort());
    xTCP2->setAsInteger(m_dm.tcpPort());
    xHost2->setText(setting.host);
    xHost3->setText(setting.host);
    xHTTP->setAsInteger(m_dm.httpPort());
    xPath->setText(setting.path);
    // Any other type, including an unknown one, falls back to the local choice.
    if (setting.type == client::coNetwork)
        rrNetwork->setChecked(true);
    else if (setting.type == client::coWeb)
        rrWeb->setChecked(true);
    else
        rrLocal->setChecked(true);
    // Enabling comes only after the fields are filled and lifts the constructor's disabled state
    // of network and internet.
    for (Tx11RadioButton *button : {rrLocal, rrNetwork, rrWeb})
        button->setEnabled(true);
}

void TSetupConnection::btnOkClick()
{
    QString host;
    QString path;
    // Local is the default type. Host and path stay empty unless the network or internet choice
    // sets them, and those empty values are what the ini receives.
    int type = client::coLocal;
    if (rrLocal->isChecked()) {
        m_dm.setTcpPort(xTCP1->AsInteger());
    } else if (rrNetwork->isChecked()) {
        m_dm.setTcpPort(xTCP2->AsInteger());
        host = xHost2->text();
        type = client::coNetwork;
    } else if (rrWeb->isChecked()) {
        m_dm.setHttpPort(xHTTP->AsInteger());
        host = xHost3->text();
        path = xPath->text();
        type = client::coWeb;
    }
    QStringList params;
    m_dm.BuildConnectionParams(params, type, host, xPath->text());
    // The test reaches the server itself: a port that some other program serves fails here.
    {
        // The test connection lives only inside this block and is released before the ini is
        // touched.
        const auto connection = client::OpenServerConnection(params);
        // An exception from opening the connection or from GetVersion leaves the handler before
        // the writes and before done. A failed test therefore writes nothing and does not end the
        // dialog.
        TMethodAdminClient(*connection).GetVersion();
    }
    const QString section = QStringLiteral("Connection");
    // Both ports are written whatever the type, so the port of an unchosen kind keeps the value
    // the data module already had.
    WriteIniValue(section, QStringLiteral("TCP"), m_dm.tcpPort());
    WriteIniValue(section, QStringLiteral("HTTP"), m_dm.httpPort());
    WriteIniValue(section, QStringLiteral("Type"), type);
    WriteIniValue(section, QStringLiteral("Host"), host);
    WriteIniValue(section, QStringLiteral("Path"), path);
    done(mrOk);
}
