#pragma once

#include "foundation/controls/BiDiPair.h"

#include <QGroupBox>

// The bilingual group box: its title is the caption of the present language.
class Tx11GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit Tx11GroupBox(QWidget *parent = nullptr);

    const QString &Caption_a() const { return m_pair.Caption_a(); }
    const QString &Caption_e() const { return m_pair.Caption_e(); }
    const QFont &Font_a() const { return m_pair.Font_a(); }
    const QFont &Font_e() const { return m_pair.Font_e(); }
    void setCaption_a(const QString &caption) { m_pair.setCaption_a(caption); }
    void setCaption_e(const QString &caption) { m_pair.setCaption_e(caption); }
    void setFont_a(const QFont &font) { m_pair.setFont_a(font); }
    void setFont_e(const QFont &font) { m_pair.setFont_e(font); }

protected:
    void changeEvent(QEvent *event) override;

private:
    BiDiPair m_pair;
};
