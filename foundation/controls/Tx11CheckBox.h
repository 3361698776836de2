#pragma once

#include "foundation/controls/BiDiPair.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/utils/WinColor.h"

#include <QPointer>
#include <QWidget>

enum TxCheckBoxStyles { cbsStyle_1, cbsStyle_2, cbsStyle_3, cbsStyle_4 };

// The bilingual check box that paints itself: a 16 by 16 box picture of one of four styles at
// the leading edge (the right one in Arabic) and the caption beside it in the text styles of
// the labels. A linked control is enabled exactly while the box is checked.
class Tx11CheckBox : public QWidget, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx11CheckBox(QWidget *parent = nullptr);

    bool Checked() const { return m_checked; }
    // Stores the state and sets the linked control's Enabled to it; fires no click.
    void setChecked(bool checked);

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);
    TxCheckBoxStyles Style() const { return m_style; }
    void setStyle(TxCheckBoxStyles style);
    TxTextStyle TextStyle() const { return m_textStyle; }
    void setTextStyle(TxTextStyle style);
    WinColor::Value TextShade() const { return m_textShade; }
    void setTextShade(WinColor::Value color);
    int TextShadowPos() const { return m_textShadowPos; }
    void setTextShadowPos(int pixels);

    // The caption shown now.
    const QString &caption() const { return m_caption; }
    // Where the box picture and the caption go in the present direction.
    QRect boxRect() const;
    QRect textRect() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    // A click of the mouse or the Space key: toggles the state, enables or disables the linked
    // control, takes the focus and fires clicked().
    virtual void Click();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int textFlags() const;
    void followState();

    QString m_caption;
    bool m_checked = false;
    bool m_pressed = false;
    QPointer<QWidget> m_control;
    TxCheckBoxStyles m_style = cbsStyle_1;
    TxTextStyle m_textStyle = TxNormal;
    WinColor::Value m_textShade = 0x808080;
    int m_textShadowPos = 1;
};

// The box picture of a style and state, 16 by 16, from the program's bitmaps.
QPixmap CheckBoxBitmap(TxCheckBoxStyles style, bool checked);
