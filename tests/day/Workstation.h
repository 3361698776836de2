#pragma once

#include "client/app/ClientDM.h"
#include "client/app/ClientMainForm.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/client/core/ScreensWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class DayLaboratory;

// Saves the widget as <folder>/<name>-en.png or -ar.png among the day's pictures: the build's
// screenshots/day unless the environment's DRAVENOR_DAY_SHOTS names another folder. Throws when
// the picture cannot be saved.
void SaveDayPicture(const QString &name, bool arabic, QWidget *widget);

// One person's desk: the real client's main window in a program folder of its own (its ini file,
// the reports and pictures of the built client), connected to the laboratory's server over one
// transport and speaking one language. Everything happens through the window's own bars, menus,
// dialogs and the controls of the screens it opens.
class Workstation
{
public:
    enum class Language { English, Arabic };

    Workstation(const DayLaboratory &lab, RemoteTransport transport, Language language);
    // A desk in a program of its own, which knows the laboratory's server by its ports.
    Workstation(RemoteTransport transport, quint16 tcpPort, quint16 httpPort, Language language);
    ~Workstation();

    // Runs the start-up (or, when someone is logged in, Change current user) and answers the
    // login dialog with that name and password; throws when the user is not logged in after it.
    void logIn(const QString &userName, const QString &password);

    // Clicks the bar button, or triggers the menu item, of that object name, as a user's click.
    void click(const QString &control);

    // The open screen of that class in the window's area, the newest first; null when none.
    template <class Screen>
    Screen *screen() const
    {
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = area()->subWindowList(QMdiArea::CreationOrder);
        for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame) {
            if (auto *found = qobject_cast<Screen *>((*frame)->widget()))
                return found;
        }
        return nullptr;
    }

    // The open screen of that form name, the newest first, as the class Screen; null when none.
    template <class Screen = QWidget>
    Screen *screen(const QString &formName) const
    {
        QApplication::processEvents();
        return OpenScreen<Screen>(*area(), formName);
    }

    // Closes every screen, as the main window's Close all forms does.
    void closeScreens();

    // Saves the main window as <folder>/<name>-en.png or -ar.png (the workstation's language);
    // a dialog outside the window is saved with shootDialog. The folder is the build's
    // screenshots/day unless the environment's DRAVENOR_DAY_SHOTS names another.
    void shoot(const QString &name) const;
    void shootDialog(const QString &name, QWidget *dialog) const;
    // From now on only the pictures of these names are taken, so that a story told beside the
    // day leaves the day's pictures as the day took them.
    void takePicturesOnly(const QStringList &names) { m_pictures = names; }
    bool takesPicture(const QString &name) const { return !m_pictures || m_pictures->contains(name); }

    TClientMainForm &window() { return *m_window; }
    QMdiArea *area() const { return m_window->screensArea(); }
    Language language() const { return m_language; }
    QString programFolder() const { return m_folder.path(); }

private:
    void save(const QString &name, QWidget *widget) const;

    QTemporaryDir m_folder;
    Language m_language;
    std::unique_ptr<client::TDM> m_dm;
    std::unique_ptr<TClientMainForm> m_window;
    // The main window ended the program (a refused start-up).
    bool m_ended = false;
    // The names of the pictures taken; every picture without it.
    std::optional<QStringList> m_pictures;
};
