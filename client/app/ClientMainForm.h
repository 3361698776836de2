#pragma once

#include "client/app/ScreenTable.h"
#include "foundation/vocabulary/Version.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class Tx11Form;
class Tx11Label;

namespace client {
class TDM;
}

// The client's main window: the screens live as child windows of its MDI area and open from
// its two bars and their menus. As soon as its event loop runs, the start-up sequence connects
// to the server (or asks for the connection settings), checks the server's version and logs
// a user in. When a call finds the connection gone, the status bar says so and the window
// offers once to connect and log the same user in again; the screens stay open meanwhile.
class TClientMainForm : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString RequiredServerVersion = QString::fromLatin1(ProgramVersion);

    explicit TClientMainForm(client::TDM &dm, QWidget *parent = nullptr);
    ~TClientMainForm() override;

    // How the program ends (language switch, version mismatch, a refused start-up); the
    // default leaves the event loop. Nothing may be used afterwards.
    void setProgramEnd(std::function<void()> end) { m_programEnd = std::move(end); }

    void TimerTimer();
    // The dispatcher of every bar button and menu item.
    void Menu_Click(QObject *sender);
    // Runs the entry of that control as a click on it would; false for no such entry.
    bool RunCommand(const QString &control);
    // Whether the entry of that control has a screen to open.
    bool CanRun(const QString &control) const;
    void GUIClick();
    void ChangeCurrentUser();
    // What a lost connection does: the status bar and, once, the offer to connect again.
    void NoteConnectionLoss(const QString &reason);
    void ShowAbout();
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;

    QMdiArea *screensArea() const { return m_area; }
    QTimer *Timer;
    Tx11Label *GUI;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    // Runs the start-up sequence once the window is on the screen.
    void StartWhenShown();
    void buildBars();
    void buildMenus();
    void bindCommands();
    void EndProgram();
    void run(const MenuCommand &command);
    // Connects (asking for the settings while it fails), checks the version and runs the login
    // dialog (for that user only, when given); true when a user logged in.
    bool ConnectAndLogIn(const QString &userName = {});
    bool CheckVersionAndLogIn(const QString &userName);
    void OfferReconnect();
    // Connects and logs the current user in again, keeping the open screens, which then read
    // again what they show.
    void Reconnect();

    client::TDM &m_dm;
    Tx11Form *Fx;
    QMdiArea *m_area;
    QList<QLabel *> m_statusPanels;
    QMenu *mmGlobalSettings = nullptr;
    QMenu *mmVoucherStock = nullptr;
    QAction *N6 = nullptr;
    QList<MenuCommand> m_commands;
    std::function<void()> m_programEnd;
    // The start-up sequence or a reconnection runs, or is offered: a further loss adds nothing.
    bool m_connecting = false;
};

// The main window while it exists.
TClientMainForm *ClientMainForm();
