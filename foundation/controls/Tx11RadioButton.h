#pragma once

#include "foundation/controls/BiDiPair.h"

#include <QPointer>
#include <QRadioButton>

// The bilingual radio button. Its linked control is enabled exactly while the button is
// checked, also when checking a sibling unchecks it.
class Tx11RadioButton : public QRadioButton, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx11RadioButton(QWidget *parent = nullptr);

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);

protected:
    void changeEvent(QEvent *event) override;

private:
    void followState(bool checked);

    QPointer<QWidget> m_control;
};
