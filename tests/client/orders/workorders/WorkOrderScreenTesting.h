#pragma once

#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/support/ModalBoxes.h"

#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>

// What the work-order screen tests share: the screen an opener put into the main window, a click
// on a tooth of its chart, and a click on a button whose boxes are answered.

// The centre 41 and its doctor 51 that the work-order tests' orders name, with their phones.
inline const char *const CentreAndDoctorRows[] = {
    "INSERT INTO Centers (Center_id, Name_a, Name_e, Phone) VALUES (41, 'مركز النور', 'Al Noor Centre', '0114567890')",
    "INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES (51, 'د. سمير', "
    "'Dr Samir', 41, '0501112222', '0503334444')",
};

// The newest screen of the main window's area as that screen class; null when it is none.
template <class Screen>
Screen *NewestScreen(const ScreensWindow &main)
{
    QApplication::processEvents();
    const QList<QMdiSubWindow *> frames = main.area->subWindowList();
    return frames.isEmpty() ? nullptr : qobject_cast<Screen *>(frames.last()->widget());
}

inline void ClickTooth(const TeethChartPanel *chart, int tooth)
{
    TeethChartView *view = chart->chart();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->buttonRect(tooth).center());
}

// Clicks the button and answers the boxes it opens with those buttons, in turn; what they showed.
inline QStringList ClickAnswering(QAbstractButton *button, QStringList answers)
{
    return AnswerBoxesDuring([button] { QTest::mouseClick(button, Qt::LeftButton); }, std::move(answers));
}
