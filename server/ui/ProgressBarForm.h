#pragma once

#include "server/maintenance/ServerDesk.h"

#include <QDialog>
#include <QPointer>

class QProgressBar;
class Tx11Form;

// The small window that a backup or a restore shows while it runs: one progress bar, and the
// percentage in the caption behind the stem of each language.
class TProgressBarForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProgressBarForm(QWidget *parent = nullptr);

    void CreateProgress(int Min, int Max, const QString &CaptionA, const QString &CaptionE);
    void IncreaseProgressBar(int Increment);

    QProgressBar *ProgressBar1 = nullptr;
    Tx11Form *Fx = nullptr;
    QString CaptionA;
    QString CaptionE;
};

// Shows the progress window for as long as it lives, when boxes can be shown at all, and
// closes it on every way out.
class ProgressWindow : public ShownProgress
{
public:
    ProgressWindow(int Min, int Max, const QString &CaptionA, const QString &CaptionE);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    void IncreaseProgressBar(int Increment) override;

private:
    QPointer<TProgressBarForm> m_form;
};
