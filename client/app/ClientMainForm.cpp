/*
 * Builds the client's main window and drives its life from start-up to exit. The constructor
 * creates the menus, the two bars and the status panels, then ties every bar button and menu item
 * to a MenuCommand by its object name. A zero-interval timer starts the start-up sequence once the
 * window is exposed: connect, or ask for the connection settings, check the server version, then
 * log in. The data module's connectionLost signal goes to NoteConnectionLoss, and the m_connecting
 * flag makes sure only one reconnect offer is pending at a time. Switching the language stores the
 * choice in the ini file and ends the program.
 */
#include "client/app/ClientMainForm.h"

#include "client/app/ClientDM.h"
#include "client/app/ClientLook.h"
#include "client/app/Sec_Login.h"
#include "client/app/SetupConnection.h"
#include "client/core/ClientSession.h"
#include "client/core/ScreenBase.h"
#include "client/masterdata/settings/Settings_General.h"
#include "foundation/common/AppAbout.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/HotKeys.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/TimeFormat.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/utils/WinColor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The pointer that ClientMainForm() answers. The constructor sets it; the destructor clears it
// only while it still names that same window, so a newer window is not forgotten when an older one
// is destroyed.
TClientMainForm *mainForm = nullptr;

// The ini file's "Global"/"GUI" value: "1" means the Arabic, right-to-left interface. FormCreate
// reads it at start and GUIClick writes 1 or 0 before the program ends.
const QString GlobalSection = QStringLiteral("Global");
const QString GuiKey = QStringLiteral("GUI");
constexpr WinColor::Value BackgroundColor = 16049360;
// The key that MenuHotKey compares with; it must match the QKeySequence given to N6 so that both
// routes trigger the same item.
constexpr TShortCut CtrlL = ShortCutFlag::Ctrl | 'L';
// The captions of disabled entries, dark enough to read (Qt's own grey is not): on the bars'
// darkest blue, and on the menus' white. The grey icon is the sign of the state.
const QColor DisabledBarCaption(0x40, 0x40, 0x40);
const QColor DisabledMenuCaption(0x66, 0x66, 0x66);

// All three text roles get the colour, because buttons, labels and menu entries draw their
// captions with different roles. The palette is changed on a local copy and set back, since a
// widget's palette cannot be edited in place.
void setDisabledCaption(QWidget *widget, const QColor &color)
{
    QPalette colors = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        colors.setColor(QPalette::Disabled, role, color);
    widget->setPalette(colors);
}

// The language label answers a click.
class ClickableLabel : public Tx11Label
{
public:
    using Tx11Label::Tx11Label;
    // Empty until buildBars sets it; while empty, a click does nothing.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        Tx11Label::mouseReleaseEvent(event);
        // Fires only for a left button released inside the label, so a press that is dragged off
        // the label does nothing. The handler runs through Guarded, like this window's other
        // handlers.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            Guarded(onClick);
    }
};

// A menu item's hot key in the window's key chain: the shortcut of an item in a closed pop-up
// menu does not fire reliably.
class MenuHotKey : public QWidget, public HotKeyControl
{
public:
    // Parented to the form so that it lies in the form's key chain, and hidden so it takes no
    // room; it exists only to answer HotKeyDown.
    MenuHotKey(QWidget *form, QAction *action, TShortCut key) : QWidget(form), m_action(action), m_key(key)
    {
        hide();
    }

    bool HotKeyDown(TShortCut key) override
    {
        // Declines any other key, an action already destroyed (the QPointer then answers null) and
        // a disabled item, so the chain can pass the key on. True tells the chain the key was
        // used.
        if (key != m_key || !m_action || !m_action->isEnabled())
            return false;
        m_action->trigger();
        return true;
    }

private:
    // A QPointer, because the action may be deleted together with its menu before this widget is.
    QPointer<QAction> m_action;
    TShortCut m_key;
};

// The icon comes from the icon theme by its freedesktop name.
Tx11SpeedButton *barButton(QWidget *bar, const char *name, const char *arabic, const char *english, const char *icon)
{
    // The name is the key by which bindCommands and BiMenuItems find the button. The button is
    // added to the bar's layout, so the bar must come from bar(), which creates that layout.
    auto *button =
        BilingualControl<Tx11SpeedButton>(bar, QString::fromLatin1(name), QString::fromUtf8(arabic), QString::fromUtf8(english));
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    button->setIconSize(QSize(22, 22));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setMinimumSize(72, 34);
    bar->layout()->addWidget(button);
    return button;
}

// A gradient panel with a horizontal row layout. The widgets are placed in the order barButton and
// buildBars add them, and the row is mirrored under right-to-left.
Tx11Panel *bar(QWidget *parent, const char *name, WinColor::Value from, WinColor::Value to)
{
    auto *panel = new Tx11Panel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setShowCaption(false);
    panel->setGradFill(true);
    panel->setColorFrom(from);
    panel->setColorTo(to);
    setDisabledCaption(panel, DisabledBarCaption);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return panel;
}

// The object name must match the names in the BiMenuItems table and in m_commands. The English
// caption stays only until UpdateAllMenus sets the caption of the current language.
QAction *menuItem(QMenu *menu, const char *name, const char *english, const char *icon)
{
    QAction *item = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), QString::fromUtf8(english));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

TClientMainForm::TClientMainForm(client::TDM &dm, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_programEnd([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("ClientMainForm"));
    mainForm = this;
    Fx = new Tx11Form(this);
    Fx->setCaption_a(QStringLiteral("نظام عيادة الأسنان"));
    Fx->setCaption_e(QStringLiteral("Dravenor"));
    Fx->setOptions(FoSavePosition | FoSaveSize);
    // Each number is the one that GetBiString and IndexOf ask for below; for example 8 is the
    // status text after a loss and 9 is the reconnect question.
    Fx->BiStrings().SetItems({
        {1, QStringLiteral("Attempt to end the program."), QStringLiteral("سيتم إنهاء العمل بالبرنامج.")},
        {2, QStringLiteral("Connecting to host..."), QStringLiteral("الإتصال بالمضيف...")},
        {3, QStringLiteral("Log into Application..."), QStringLiteral("تسجيل الدخول إلى البرنامج...")},
        {4, QStringLiteral("الواجهه عربى Arabic interface"), QStringLiteral("الواجهه إنجليزى English Interface")},
        {5, QStringLiteral("The program wil be closed to take effect."),
         QStringLiteral("سيتم إغلاق البرنامج لعمل التغيير فى اللغة")},
        {6, QStringLiteral("The Server version and client version are not the same."),
         QStringLiteral("اصدار  الخادم ليس هو اصدار البرنامج  ")},
        {7, QStringLiteral("Server Connected"), QStringLiteral("تم التوصيل مع الخادم")},
        {8, QStringLiteral("Disconnected from the server"), QStringLiteral("انقطع الاتصال بالخادم")},
        {9,
         QStringLiteral("The connection to the server was lost. What you typed in the open screens is kept. "
                        "Connect and log in again?"),
         QStringLiteral("انقطع الاتصال بالخادم. ما أدخلته في الشاشات المفتوحة باقٍ كما هو. "
                        "هل تريد الاتصال وتسجيل الدخول مرة أخرى؟")},
    });
    Fx->setBeforeOpen([](QObject *, bool &) { ClearTempFolder(); });

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("ScreensArea"));
    m_area->setBackground(WinColor::toQColor(BackgroundColor));
    // The largest screens are taller than the area on a 1024x768 display: their lower part
    // scrolls into view.
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    // Menus must exist before the bars, because two bar buttons take mmGlobalSettings and
    // mmVoucherStock as their pop-up menus.
    buildMenus();
    buildBars();

    // Three panels of 300, 200 and 324 pixels. SetStatusText and StatusText index m_statusPanels,
    // so only panels 0 to 2 exist; panel 0 shows the connection state.
    for (const int width : {300, 200, 324}) {
        auto *panel = new QLabel(statusBar());
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_statusPanels.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("stat1"));

    // Filled after the menus and bars exist, because bindCommands looks each command's control up
    // by name. A command whose control is not found gets nothing bound.
    m_commands = MainMenuCommands(*this);
    bindCommands();

    // The sequence starts as soon as the event loop runs and the window is on the screen.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Zero interval and single shot: the timeout arrives once, on the event loop's first pass,
    // after the constructor and FormCreate have finished.
    Timer->setInterval(0);
    Timer->setSingleShot(true);
    ConnectGuarded(Timer, &QTimer::timeout, this, [this] { StartWhenShown(); });
    Timer->start();
    connect(&m_dm, &client::TDM::connectionLost, this, &TClientMainForm::NoteConnectionLoss);

    // Runs after buildBars because it sets GUI's captions and the menu texts.
    FormCreate();
    setWindowState(Qt::WindowMaximized);
}

TClientMainForm::~TClientMainForm()
{
    if (mainForm == this)
        mainForm = nullptr;
}

TClientMainForm *ClientMainForm()
{
    return mainForm;
}

void TClientMainForm::buildMenus()
{
    mmGlobalSettings = new QMenu(this);
    mmGlobalSettings->setObjectName(QStringLiteral("mmGlobalSettings"));
    menuItem(mmGlobalSettings, "mSetup", "Setup", "preferences-other");
    menuItem(mmGlobalSettings, "GeneralOptions1", "General Options", "preferences-system");
    mmGlobalSettings->addSeparator();
    menuItem(mmGlobalSettings, "nOpenLabs", "Open Forms", "window-new");
    menuItem(mmGlobalSettings, "nCloseAllForms", "Close All Forms", "window-close");
    mmGlobalSettings->addSeparator();
    menuItem(mmGlobalSettings, "Usersandsecurity1", "Users and security", "system-users");
    menuItem(mmGlobalSettings, "ChangeCurrentuser1", "Change Current user", "system-log-out");
    mmGlobalSettings->addSeparator();
    // N6 works from the pop-up through its shortcut and from anywhere in the window through the
    // MenuHotKey; both routes call GUIClick.
    N6 = menuItem(mmGlobalSettings, "N6", "عربى", "preferences-desktop-locale");
    N6->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ConnectGuarded(N6, &QAction::triggered, this, [this] { GUIClick(); });
    new MenuHotKey(this, N6, CtrlL);
    mmGlobalSettings->addSeparator();
    menuItem(mmGlobalSettings, "Aboutprogram1", "About program", "help-about");
    setDisabledCaption(mmGlobalSettings, DisabledMenuCaption);

    mmVoucherStock = new QMenu(this);
    mmVoucherStock->setObjectName(QStringLiteral("mmVoucherStock"));
    menuItem(mmVoucherStock, "nCashBook", "Cash Book", "accessories-calculator");
    menuItem(mmVoucherStock, "nCustomers", "Customers", "x-office-address-book");
    menuItem(mmVoucherStock, "nStock", "Stock", "emblem-package");
    setDisabledCaption(mmVoucherStock, DisabledMenuCaption);

    // Each row gives name, Arabic and English caption. N6's row is crossed on purpose: the item
    // shows the other language, the one it switches to.
    Fx->BiMenuItems().SetItems({
        {nullptr, QStringLiteral("mSetup"), QStringLiteral("الاعدادات"), QStringLiteral("Setup")},
        {nullptr, QStringLiteral("GeneralOptions1"), QStringLiteral("خيارات عامة"), QStringLiteral("General Options")},
        {nullptr, QStringLiteral("nOpenLabs"), QStringLiteral("فتح الشاشات"), QStringLiteral("Open Forms")},
        {nullptr, QStringLiteral("nCloseAllForms"), QStringLiteral("اغلاق الشاشات"), QStringLiteral("Close All Forms")},
        {nullptr, QStringLiteral("Usersandsecurity1"), QStringLiteral("المستخدمين والصلاحيات"),
         QStringLiteral("Users and security")},
        {nullptr, QStringLiteral("ChangeCurrentuser1"), QStringLiteral("تغيير المستخدم الحالى"),
         QStringLiteral("Change Current user")},
        {nullptr, QStringLiteral("N6"), QStringLiteral("English"), QStringLiteral("عربى")},
        {nullptr, QStringLiteral("Aboutprogram1"), QStringLiteral("عن البرنامج"), QStringLiteral("About program")},
        {nullptr, QStringLiteral("nCashBook"), QStringLiteral("صندوق اليومية"), QStringLiteral("Cash Book")},
        {nullptr, QStringLiteral("nCustomers"), QStringLiteral("العملاء"), QStringLiteral("Customers")},
        {nullptr, QStringLiteral("nStock"), QStringLiteral("المخزن"), QStringLiteral("Stock")},
    });
}

void TClientMainForm::buildBars()
{
    Tx11Panel *top = bar(this, "TopBar", 0xFFF8F0, 0xE6C9A8);
    barButton(top, "btnNewOrder", "طلب جديد", "New Order", "document-new");
    barButton(top, "btnSearchOrders", "البحث عن الطلبات", "General Search", "system-search");
    // Hidden but still created, so bindCommands can find it by name.
    barButton(top, "btnRefresh", "تحديث", "Refresh", "view-refresh")->hide();
    barButton(top, "mGlobalSettings", "إعدادات عامة", "General Settings", "preferences-system")->setPopupMenu(mmGlobalSettings);
    barButton(top, "mVoucherStock", "المخزون والفواتير", "Vouchers and Stock", "emblem-documents")->setPopupMenu(mmVoucherStock);
    barButton(top, "btnReports", "التقارير", "Reports", "document-print-preview")->setHotKey(VirtualKey::F5);
    // The cast holds because bar() always gives its panel a QHBoxLayout.
    auto *topRow = static_cast<QHBoxLayout *>(top->layout());
    topRow->addStretch();
    auto *language = new ClickableLabel(top);
    language->setObjectName(QStringLiteral("GUI"));
    language->setRectangle(true);
    language->setAlignment(taCenter);
    language->setMinimumSize(210, 26);
    language->setCursor(Qt::PointingHandCursor);
    language->onClick = [this] { GUIClick(); };
    GUI = language;
    topRow->addWidget(language);
    auto *btnClose = new Tx11SpeedButton(top);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Uses the style's standard close icon when the theme has no "application-exit".
    btnClose->setIcon(QIcon::fromTheme(QStringLiteral("application-exit"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    btnClose->setAutoRaise(true);
    btnClose->setMinimumSize(34, 34);
    // Ends the program at once through EndProgram, without the question that closeEvent asks.
    ConnectGuarded(btnClose, &QAbstractButton::clicked, this, [this] { EndProgram(); });
    topRow->addWidget(btnClose);

    Tx11Panel *labs = bar(this, "LabsBar", 0xF7EBDD, 0xD9B98F);
    barButton(labs, "mActions", "استلام الطلبات", "Orders List", "document-open");
    barButton(labs, "btnHoldedOrders", "معلق", "Holded", "media-playback-pause");
    barButton(labs, "btnJobOrder", "مراقبة الجودة", "Quality Control", "emblem-default");
    barButton(labs, "btnJobOrders", "طلبات العمل", "Job Orders", "task-due");
    barButton(labs, "btnModelOrders", "الجبس", "Model", "system-run");
    barButton(labs, "btnWaxing1Orders", "الشمع 1", "Waxing 1", "system-run");
    barButton(labs, "btnMetalOrders", "المعدن", "Metal", "system-run");
    barButton(labs, "btnEmpress1Orders", "الامبريس 1", "Empress 1", "system-run");
    barButton(labs, "btnCADCAMOrders", "الكاد/كام", "CAD/CAM", "system-run");
    barButton(labs, "btnCeramicOrders", "الخزف 1", "Ceramic 1", "system-run");
    barButton(labs, "btnEmpress2Orders", "الإكريليك", "Acrylic", "system-run");
    barButton(labs, "btnDeliveryOrders", "تسليم الطلبات", "Delivery Orders", "document-send");
    barButton(labs, "btnCeramic2Orders", "الخزف 2", "Ceramic 2", "system-run")->hide();
    barButton(labs, "btnWaxing2Orders", "الشمع 2", "Waxing 2", "system-run")->hide();
    // Twelve captions beside their icons would not fit a 1024-pixel screen.
    for (Tx11SpeedButton *button : labs->findChildren<Tx11SpeedButton *>())
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    static_cast<QHBoxLayout *>(labs->layout())->addStretch();

    // A panel's own size hint is a fixed 41 pixels: the bars take the height of their buttons.
    for (Tx11Panel *panel : {top, labs})
        panel->setMinimumHeight(panel->layout()->sizeHint().height());

    auto *bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("Bars"));
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    column->addWidget(labs);
    // The bars take the place where a menu bar would stand, above the MDI area.
    setMenuWidget(bars);
}

void TClientMainForm::bindCommands()
{
    // The control may be a button or a menu action. Each is enabled only when its command has an
    // open function, and its click goes to Menu_Click, which matches the command again by the
    // control's object name.
    for (const MenuCommand &command : std::as_const(m_commands)) {
        QObject *control = findChild<QObject *>(command.control);
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            button->setEnabled(bool(command.open));
            ConnectGuarded(button, &QAbstractButton::clicked, this, [this, button] { Menu_Click(button); });
        } else if (auto *item = qobject_cast<QAction *>(control)) {
            item->setEnabled(bool(command.open));
            ConnectGuarded(item, &QAction::triggered, this, [this, item] { Menu_Click(item); });
        }
    }
}

void TClientMainForm::FormCreate()
{
    // Example: GUI=" 1 " trims to "1" and gives right-to-left; a missing key gives the default 0,
    // which reads as "0" and gives left-to-right.
    const bool arabic = ReadIniValue(GlobalSection, GuiKey, 0).toString().trimmed() == QLatin1String("1");
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    InstallQtTranslations(QApplication::layoutDirection());
    // Entry 4 holds the language label's pair of captions; IndexOf turns the number into the
    // position that GetBilingualItem expects.
    GUI->setCaption_a(Fx->BiStrings().GetBilingualItem(Fx->BiStrings().IndexOf(4)).StrArabic);
    GUI->setCaption_e(Fx->BiStrings().GetBilingualItem(Fx->BiStrings().IndexOf(4)).StrEnglish);
    // Loaded, then SetLanguage, then UpdateAllMenus: the form is loaded before the direction read
    // above is applied to it and to the menus.
    Fx->Loaded();
    Fx->SetLanguage(QApplication::layoutDirection());
    Fx->BiMenuItems().UpdateAllMenus();
}

void TClientMainForm::StartWhenShown()
{
    QWindow *window = windowHandle();
    // A hidden window, no native window, or a window already exposed starts the sequence at once;
    // otherwise it waits for the first expose.
    if (!isVisible() || !window || window->isExposed()) {
        TimerTimer();
        return;
    }
    // A window system maps the window later; the login dialog comes up over it then.
    window->installEventFilter(this);
}

bool TClientMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter removes itself at the first real expose, so the sequence starts only once. The
    // start is deferred so the expose event finishes before the modal dialogs open, and every
    // event is still passed on.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { Guarded([this] { TimerTimer(); }); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TClientMainForm::TimerTimer()
{
    // Stopped here too, because ChangeCurrentUser calls this directly while the timer may still be
    // pending.
    Timer->stop();
    TimeFormatSettings format = ProcessTimeFormat();
    format.longTimeFormat = QStringLiteral("hh:nn:ss");
    SetProcessTimeFormat(format);
    // While this runs, a connection loss only updates the status bar. The scope guard clears the
    // flag on every return, including one by exception.
    m_connecting = true;
    const auto done = qScopeGuard([this] { m_connecting = false; });
    if (!ConnectAndLogIn())
        EndProgram();
}

bool TClientMainForm::ConnectAndLogIn(const QString &userName)
{
    // Each failure to connect opens the settings dialog. OK retries with the new settings and any
    // other answer gives false; for example, with the server down the user may press OK until it
    // answers, or cancel.
    for (;;) {
        SetStatusText(0, QStringLiteral("Connecting to Server"));
        if (m_dm.ServerConnect()) {
            try {
                return CheckVersionAndLogIn(userName);
            } catch (const ServerConnectionLost &) {
                // The server went away between the steps: as after a failed connection.
                ShowError(Fx->GetBiString(8));
            }
        }
        // The dialog may be destroyed during exec along with its parent. The QPointer then answers
        // null, and deleting null does nothing.
        QPointer<TSetupConnection> settings = new TSetupConnection(m_dm, this);
        const int result = settings->exec();
        delete settings.data();
        if (result != mrOk)
            return false;
    }
}

bool TClientMainForm::CheckVersionAndLogIn(const QString &userName)
{
    // An exact string comparison with the client's ProgramVersion. A mismatch shows message 6 and
    // answers false, which at start-up ends the program.
    if (CurrentSession().methodAdmin().GetVersion() != RequiredServerVersion) {
        ShowError(Fx->GetBiString(6));
        return false;
    }
    SetStatusText(0, Fx->GetBiString(3));
    if (!ShowLoginDialog(userName))
        return false;
    // The login loaded the user's setup, which names the background picture.
    ApplyDesktopBackground();
    SetStatusText(0, Fx->GetBiString(7));
    // A damage notice is shown, but the login still counts as successful.
    if (const QString damage = DatabaseDamageNoticeFor(CurrentSession()); !damage.isEmpty())
        ShowError(damage);
    return true;
}

void TClientMainForm::NoteConnectionLoss(const QString &reason)
{
    WriteLogLine(QStringLiteral("The connection to the server was lost: ") + reason);
    SetStatusText(0, Fx->GetBiString(8));
    // While start-up, a reconnection or an offer is in progress, the loss is only logged and
    // shown.
    if (m_connecting)
        return;
    m_connecting = true;
    // After the action that noticed the loss has ended.
    QTimer::singleShot(0, this, [this] { Guarded([this] { OfferReconnect(); }); });
}

void TClientMainForm::OfferReconnect()
{
    // The flag is cleared whichever answer is given, so a later loss can offer again.
    const auto done = qScopeGuard([this] { m_connecting = false; });
    if (SelectYes(Fx->GetBiString(9), true))
        Reconnect();
}

void TClientMainForm::Reconnect()
{
    if (!ConnectAndLogIn(CurrentUser().User_name)) {
        // Not logged in: the next action notices the closed connection and offers again.
        if (ClientSession *session = m_dm.session())
            session->connection().close();
        SetStatusText(0, Fx->GetBiString(8));
        return;
    }
    // Providers are restored before the screens reload, so the screens read again through the
    // restored providers.
    CurrentSession().data().restoreProviders();
    ReloadOpenScreens();
}

void TClientMainForm::Menu_Click(QObject *sender)
{
    // The first command whose control matches the sender's object name runs; a sender without one
    // does nothing.
    for (const MenuCommand &command : std::as_const(m_commands)) {
        if (command.control == sender->objectName()) {
            run(command);
            return;
        }
    }
}

bool TClientMainForm::RunCommand(const QString &control)
{
    for (const MenuCommand &command : std::as_const(m_commands)) {
        if (command.control == control) {
            run(command);
            return true;
        }
    }
    return false;
}

// Checks only that an open function exists, not the permission that run() checks.
bool TClientMainForm::CanRun(const QString &control) const
{
    for (const MenuCommand &command : m_commands) {
        if (command.control == control)
            return bool(command.open);
    }
    return false;
}

void TClientMainForm::run(const MenuCommand &command)
{
    // The steps run in order: the command needs an open function; then the user needs the "Open"
    // right for permissionKey, with the refusal shown only when showsRefusal is set; then a screen
    // already open under formName is activated instead of opening a second one.
    if (!command.open)
        return;
    if (!command.permissionKey.isEmpty() && !HasPermission(command.permissionKey, QStringLiteral("Open"))) {
        if (command.showsRefusal)
            ShowErrorAbort(NoPermissionRefusal().shown());
        return;
    }
    if (!command.formName.isEmpty() && ActivateFormIfOpen(command.formName))
        return;
    command.open();
}

// The program ends for the switch, so the open screens are closed first: one that keeps its
// unsaved data stops the switch.
void TClientMainForm::GUIClick()
{
    if (!CloseAllScreens())
        return;
    ShowMsg(Fx->GetBiString(5));
    // Any direction other than right-to-left switches to Arabic. The 1 or 0 written here is what
    // FormCreate reads at the next start.
    const bool toArabic = QApplication::layoutDirection() != Qt::RightToLeft;
    QApplication::setLayoutDirection(toArabic ? Qt::RightToLeft : Qt::LeftToRight);
    WriteIniValue(GlobalSection, GuiKey, toArabic ? 1 : 0);
    EndProgram();
}

void TClientMainForm::ChangeCurrentUser()
{
    if (!CloseAllScreens())
        return;
    // Nothing may run under the old login while the next one is made.
    m_dm.CloseConnection();
    // Reruns the whole start-up sequence: connect, check the version, log in. If no one logs in,
    // the program ends.
    TimerTimer();
}

void TClientMainForm::ShowAbout()
{
    // Asks the server, so a current session is needed.
    const QString version = CurrentSession().methodAdmin().GetVersion();
    auto *about = new TAppAbout(version, this);
    about->exec();
}

void TClientMainForm::SetStatusText(int panel, const QString &text)
{
    // Only panels 0 to 2 exist.
    m_statusPanels.at(panel)->setText(text);
}

QString TClientMainForm::StatusText(int panel) const
{
    return m_statusPanels.at(panel)->text();
}

void TClientMainForm::EndProgram()
{
    // The timer is stopped so a pending start-up does not run after the end has been asked for.
    Timer->stop();
    m_programEnd();
}

void TClientMainForm::closeEvent(QCloseEvent *event)
{
    // Starts false, so the window closes only on a yes answer.
    bool leave = false;
    Guarded([&] { leave = Sure(Fx->GetBiString(1)); });
    if (!leave) {
        event->ignore();
        return;
    }
    // The session ends before the window accepts the close.
    m_dm.CloseConnection();
    event->accept();
    // A window of its own, such as the Open Forms list, must not keep the program running.
    EndProgram();
}

void TClientMainForm::keyPressEvent(QKeyEvent *event)
{
    // A key that the active screen's own chain left reaches the window's chain here.
    if (Fx->HandleKeyDown(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
