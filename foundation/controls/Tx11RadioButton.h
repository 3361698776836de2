#pragma once

#include "foundation/controls/BiDiPair.h"

#include <QPointer>
#include <QRadioButton>

// The bilingual radio button. Its linked control is enabled exactly while the button is
// checked, also when checking a sibling unchecks it.
class Tx11RadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit Tx11RadioButton(QWidget *parent = nullptr);

    const QString &Caption_a() const { return m_pair.Caption_a(); }
    const QString &Caption_e() const { return m_pair.Caption_e(); }
    const QFont &Font_a() const { return m_pair.Font_a(); }
    const QFont &Font_e() const { return m_pair.Font_e(); }
    void setCaption_a(const QString &caption) { m_pair.setCaption_a(caption); }
    void setCaption_e(const QString &caption) { m_pair.setCaption_e(caption); }
    void setFont_a(const QFont &font) { m_pair.setFont_a(font); }
    void setFont_e(const QFont &font) { m_pair.setFont_e(font); }

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);

protected:
    void changeEvent(QEvent *event) override;

private:
    void followState(bool checked);

    BiDiPair m_pair;
    QPointer<QWidget> m_control;
};
