#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSize>

// The main window's frame with its screen area on a 1024x768 screen, kept off the screen: the
// openers put their windows into its area, as they do in the client.
struct ScreensWindow
{
    static constexpr QSize Screen{1024, 768};

    ScreensWindow()
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.setCentralWidget(area);
        window.resize(Screen);
        window.show();
        QApplication::processEvents();
    }

    QMainWindow window;
    QMdiArea *area = new QMdiArea;
};
