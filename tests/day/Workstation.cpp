/*
 * Builds one test desk around the real client main window and drives it the way a user does. The
 * constructor makes a temporary program folder with links to the built client's Reports and
 * Photos, points the program paths there and writes this desk's connection, language and photo
 * settings before it creates the data module and an offscreen main window of fixed size. logIn
 * runs the window's own start-up or change-user path while a LoginAnswer fills in the modal login
 * dialog. click presses a bar button or menu action by object name, and pictures pass through
 * save, which honours the takesPicture filter. The destructor closes the screens before the window
 * and data module go.
 */
#include "tests/day/Workstation.h"

#include "client/app/ClientLook.h"
#include "client/app/Sec_Login.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/FontSubstitutes.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/day/Laboratory.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

// Answers the login dialog once it is the modal window; polls because the start-up opens it
// from inside its own call.
class LoginAnswer
{
public:
    // The timer starts at construction and fires every 5 ms, so it keeps firing inside the modal
    // dialog's nested event loop; it stops when the answer object leaves logIn's scope.
    LoginAnswer(QString name, QString password) : m_name(std::move(name)), m_password(std::move(password))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

private:
    void poll()
    {
        // Nothing happens until the active modal widget is a login dialog. A dialog that has
        // already been answered, or one that is not yet visible, is skipped, so each dialog is
        // filled once.
        auto *dialog = qobject_cast<TSecLogin *>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_answered || !dialog->isVisible())
            return;
        m_answered = dialog;
        // The fill and click are put on the next event-loop turn instead of running inside the
        // timer slot. Because the dialog is the context object, the call is dropped if the dialog
        // is deleted first; the name and password are captured by value.
        QTimer::singleShot(0, dialog, [dialog, name = m_name, password = m_password] {
            dialog->XUserName->setText(name);
            dialog->XPassword->setText(password);
            dialog->btnOk->Click();
        });
    }

    QString m_name;
    QString m_password;
    // A QPointer reads null once its dialog is destroyed, so a later login dialog at any address
    // is seen as new and answered again.
    QPointer<TSecLogin> m_answered;
    // Declared last, the timer is destroyed first, so it stops firing before the name, password
    // and pointer it uses are gone.
    QTimer m_timer;
};

} // namespace

Workstation::Workstation(const DayLaboratory &lab, RemoteTransport transport, Language language)
    : Workstation(transport, lab.server().tcpPort(), lab.server().httpPort(), language)
{
}

Workstation::Workstation(RemoteTransport transport, quint16 tcpPort, quint16 httpPort, Language language)
    : m_language(language)
{
    const QDir program(m_folder.path());
    // Links to the built client's Reports and Photos folders; the result of QFile::link is not
    // checked.
    for (const char *folder : {"Reports", "Photos"})
        QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/") + QLatin1String(folder),
                    program.filePath(QLatin1String(folder)));
    // The client path lies inside the temporary folder, so the WriteIniValue calls below write to
    // this desk's own settings.
    InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    const bool tcp = transport == RemoteTransport::Tcp;
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Type"), tcp ? client::coLocal : client::coWeb);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp ? tcpPort : 0);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("HTTP"), tcp ? 0 : httpPort);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), tcp ? QString() : QStringLiteral("127.0.0.1"));
    WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), language == Language::Arabic ? 1 : 0);
    WriteIniValue(QStringLiteral("Photos"), QStringLiteral("DataPath"), program.path() + QLatin1Char('/'));

    // The program's own start-up gives its windows their fonts, the product's icon and the icon
    // theme of the bars; without it the offscreen platform leaves Qt's logo on every window and
    // finds no icon theme at all.
    InstallDesktopFonts();
    InstallClientLook();
    // The data module is made before the window that takes a reference to it; the destructor
    // resets them in the reverse order.
    m_dm = std::make_unique<client::TDM>();
    m_window = std::make_unique<TClientMainForm>(*m_dm);
    // With the window's timer stopped, the start-up runs only when logIn calls TimerTimer itself.
    m_window->Timer->stop();
    // A start-up that ends the program only sets m_ended, which logIn then reports as a failed
    // login.
    m_window->setProgramEnd([this] { m_ended = true; });
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    m_window->setWindowState(Qt::WindowNoState);
    m_window->show();
    // The pictures show the window as a 1024x768 screen does.
    m_window->setFixedSize(1024, 768);
    // Runs the events that show and the fixed size queued, so the window is laid out before the
    // first click.
    QApplication::processEvents();
}

Workstation::~Workstation()
{
    // The screens are closed while the window and its area still exist, then the window goes
    // before the data module it refers to.
    closeScreens();
    m_window.reset();
    m_dm.reset();
    // The layout direction belongs to the whole application, so it is put back to left-to-right
    // for the next desk in the same process.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void Workstation::logIn(const QString &userName, const QString &password)
{
    LoginAnswer answer(userName, password);
    // A User_id above zero means someone is logged in, so Change current user is used; otherwise
    // the start-up runs.
    if (CurrentUser().User_id > 0)
        m_window->ChangeCurrentUser();
    else
        m_window->TimerTimer();
    // Success is judged afterwards, by the current user's name matching the name that was asked
    // for.
    if (m_ended || CurrentUser().User_name != userName)
        throw std::runtime_error("not logged in as " + userName.toStdString());
}

void Workstation::click(const QString &control)
{
    // findChild searches the whole object tree of the main window, so a toolbar button or a menu
    // QAction is found by name alone.
    QObject *found = m_window->findChild<QObject *>(control);
    if (auto *button = qobject_cast<QAbstractButton *>(found))
        button->click();
    else if (auto *action = qobject_cast<QAction *>(found))
        action->trigger();
    else
        throw std::runtime_error("the main window has no control " + control.toStdString());
    QApplication::processEvents();
}

void Workstation::closeScreens()
{
    // subWindowList returns a copy, so deleting frames while looping over it is fine;
    // processEvents then runs the deferred cleanup.
    for (QMdiSubWindow *frame : area()->subWindowList())
        delete frame;
    QApplication::processEvents();
}

void Workstation::shoot(const QString &name) const
{
    save(name, m_window.get());
}

void Workstation::shootDialog(const QString &name, QWidget *dialog) const
{
    save(name, dialog);
}

void Workstation::save(const QString &name, QWidget *widget) const
{
    // When takePicturesOnly was called, names outside its list are skipped without error.
    if (!takesPicture(name))
        return;
    SaveDayPicture(name, m_language == Language::Arabic, widget);
}

void SaveDayPicture(const QString &name, bool arabic, QWidget *widget)
{
    // The environment variable overrides the folder compiled into the build.
    const QString folder = qEnvironmentVariable("DRAVENOR_DAY_SHOTS", QStringLiteral(DRAVENOR_DAY_SHOTS));
    QDir().mkpath(folder);
    const QString suffix = arabic ? QStringLiteral("ar") : QStringLiteral("en");
    QApplication::processEvents();
    // For example, the name "orders" on an Arabic desk is saved as <folder>/orders-ar.png.
    if (!widget->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name, suffix)))
        throw std::runtime_error("the screenshot was not saved: " + name.toStdString());
}
