#pragma once

#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Label.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScreenGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStringList>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

// What the screen tests that take pictures share: the main window (ScreensWindow.h) and the
// captions of a form.

// The captions a person reads on a form (not the data it shows): group boxes, check boxes,
// buttons, labels and tabs. Labels named in skipped show data and are left out.
inline QStringList FormCaptions(QWidget *form, const QStringList &skipped = {})
{
    QStringList captions;
    for (const QGroupBox *box : form->findChildren<QGroupBox *>())
        captions << box->title();
    for (const Tx11CheckBox *box : form->findChildren<Tx11CheckBox *>())
        captions << box->caption();
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (!skipped.contains(label->objectName()))
            captions << label->text();
    }
    for (const Tx11Label *label : form->findChildren<Tx11Label *>()) {
        if (!skipped.contains(label->objectName()))
            captions << label->caption();
    }
    for (const QTabBar *tabs : form->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
    }
    return captions;
}

// The screenshot folder, made when missing and named on the output for people to find.
inline QString ScreenshotFolder(const QString &folder)
{
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    std::cout << "Screenshots: " << folder.toStdString() << std::endl;
    return folder;
}

// Every caption of the form in Arabic: none holds a Latin letter.
inline void ExpectArabicCaptions(QWidget *form, const QStringList &skipped = {})
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &caption : FormCaptions(form, skipped))
        EXPECT_FALSE(caption.contains(latin)) << caption.toStdString();
}

// Opens the screen through open() in each language, checks that its window fits the main
// window's area with its buttons in sight and nothing drawn over another or cut, saves the main
// window as <folder>/<key>-en.png and -ar.png, checks the Arabic captions (labels named in
// skipped show data) and closes the window again.
inline void SaveScreenshotsInBothLanguages(ScreensWindow &main, const QString &folder, const QString &key,
                                           const std::function<QWidget *()> &open, const QStringList &skipped = {})
{
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        QWidget *screen = open();
        ASSERT_NE(screen, nullptr) << key.toStdString();
        QApplication::processEvents();
        QMdiSubWindow *frame = nullptr;
        for (QMdiSubWindow *window : main.area->subWindowList()) {
            if (window->widget() == screen)
                frame = window;
        }
        ASSERT_NE(frame, nullptr) << key.toStdString() << " is not in the main window's area";
        EXPECT_EQ(PlacementFaults(screen, main.area), QStringList()) << key.toStdString() << " " << language;
        EXPECT_EQ(ClippedTexts(screen), QStringList()) << key.toStdString() << " " << language;
        const QString path = QStringLiteral("%1/%2-%3.png").arg(folder, key, QLatin1String(language));
        EXPECT_TRUE(main.window.grab().save(path)) << path.toStdString();
        if (direction == Qt::RightToLeft)
            ExpectArabicCaptions(screen, skipped);
        delete frame;
        QApplication::processEvents();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
