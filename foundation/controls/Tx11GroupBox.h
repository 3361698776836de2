#pragma once

#include "foundation/controls/BiDiPair.h"

#include <QGroupBox>

// The bilingual group box: its title is the caption of the present language.
class Tx11GroupBox : public QGroupBox, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx11GroupBox(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
};
