#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

// The main window's frame with its screen area as the client shows it on a 1024x768 screen, kept
// off the screen: the openers put their windows into its area, as they do in the client. The
// window manager's title bar takes the top of the screen, and the client's two bars and its
// status bar take their part of the window, so that the area is as high as the client's.
struct ScreensWindow
{
    static constexpr QSize Screen{1024, 768};
    static constexpr int TitleBarHeight = 22;
    // The top bar and the laboratory's bar with its icons over their captions.
    static constexpr int BarsHeight = 90;
    static constexpr int StatusBarHeight = 22;
    // The client's main window on that screen, maximised below the title bar.
    static constexpr QSize Window{Screen.width(), Screen.height() - TitleBarHeight};

    ScreensWindow()
    {
        auto *central = new QWidget;
        auto *column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bars = new QWidget;
        bars->setFixedHeight(BarsHeight);
        column->addWidget(bars);
        column->addWidget(area, 1);
        window.setCentralWidget(central);
        window.statusBar()->setFixedHeight(StatusBarHeight);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(Window);
        window.show();
        QApplication::processEvents();
    }

    QMainWindow window;
    QMdiArea *area = new QMdiArea;
};

// The open screen of that form name (the objectName its design gives it) in the area, the newest
// first, as the class Screen; null when none is open or it is of another class.
template <class Screen = QWidget>
Screen *OpenScreen(const QMdiArea &area, const QString &formName)
{
    const QList<QMdiSubWindow *> frames = area.subWindowList(QMdiArea::CreationOrder);
    for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame) {
        if ((*frame)->widget() && (*frame)->widget()->objectName() == formName)
            return qobject_cast<Screen *>((*frame)->widget());
    }
    return nullptr;
}
