/*
 * Shows a progress bar in a small dialog whose caption carries the share done. ProgressWindow
 * makes that dialog only when CanShowBoxes allows it, forwards each increment and deletes the
 * dialog when destroyed. When no dialog was made, increments do nothing.
 */
#include "server/ui/ProgressBarForm.h"

#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/MessageBoxes.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

TProgressBarForm::TProgressBarForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    setWindowTitle(QStringLiteral("Please wait ............."));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    resize(420, 48);
}

void TProgressBarForm::CreateProgress(int Min, int Max, const QString &captionA, const QString &captionE)
{
    CaptionA = captionA;
    CaptionE = captionE;
    ProgressBar1->setRange(Min, Max);
    ProgressBar1->setValue(0);
    show();
}

void TProgressBarForm::IncreaseProgressBar(int Increment)
{
    // The value is capped at the maximum, so an increment that overshoots stops at full.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + Increment, ProgressBar1->maximum()));
    // A maximum of 0 gives 0% instead of dividing by zero. Otherwise, with a range starting at 0,
    // the share is rounded: 1 of 3 gives [33%] and 2 of 3 gives [67%].
    const int percent =
        ProgressBar1->maximum() == 0 ? 0 : int(std::lround(ProgressBar1->value() * 100.0 / ProgressBar1->maximum()));
    const QString mark = QStringLiteral("[%1%]").arg(percent);
    Fx->setCaption_a(CaptionA + mark);
    Fx->setCaption_e(CaptionE + mark);
    // The work runs on this thread; let the window show its new state before it goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressWindow::ProgressWindow(int Min, int Max, const QString &CaptionA, const QString &CaptionE)
{
    if (!CanShowBoxes())
        return;
    m_form = new TProgressBarForm;
    m_form->CreateProgress(Min, Max, CaptionA, CaptionE);
}

ProgressWindow::~ProgressWindow()
{
    // QPointer turns null if the dialog was already destroyed, so delete is then given null.
    delete m_form.data();
}

void ProgressWindow::IncreaseProgressBar(int Increment)
{
    if (m_form)
        m_form->IncreaseProgressBar(Increment);
}
