#pragma once

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/WindowDrag.h"
#include "foundation/utils/WinColor.h"

#include <QWidget>

// The bilingual panel of the screens (title bars, tool bars, frames): bevels and a border
// (outer and inner bevel, bevel width), an optional two-colour gradient fill, and its caption on an
// inner bilingual label that fills the panel's client area under any other child. Bevels and
// border are the panel's contents margins, so a layout set on the panel keeps inside them.
class Tx11CustomPanel : public QWidget
{
    Q_OBJECT

public:
    explicit Tx11CustomPanel(QWidget *parent = nullptr);

    Tx11Label *innerLabel() const { return m_label; }

    const QString &Caption_a() const { return m_label->Caption_a(); }
    const QString &Caption_e() const { return m_label->Caption_e(); }
    const QFont &Font_a() const { return m_label->Font_a(); }
    const QFont &Font_e() const { return m_label->Font_e(); }
    void setCaption_a(const QString &caption);
    void setCaption_e(const QString &caption);
    void setFont_a(const QFont &font) { m_label->setFont_a(font); }
    void setFont_e(const QFont &font) { m_label->setFont_e(font); }
    TxTextStyle TextStyle() const { return m_label->TextStyle(); }
    void setTextStyle(TxTextStyle style) { m_label->setTextStyle(style); }
    WinColor::Value TextShade() const { return m_label->TextShade(); }
    void setTextShade(WinColor::Value color) { m_label->setTextShade(color); }
    int TextShadowPos() const { return m_label->TextShadowPos(); }
    void setTextShadowPos(int pixels) { m_label->setTextShadowPos(pixels); }
    bool Movable() const { return m_label->Movable(); }
    void setMovable(bool on) { m_label->setMovable(on); }
    bool TextTransparent() const { return m_label->transparent(); }
    void setTextTransparent(bool on);
    WinColor::Value TextBackColor() const { return m_label->color(); }
    void setTextBackColor(WinColor::Value color);

    bool GradFill() const { return m_gradFill; }
    void setGradFill(bool on);
    WinColor::Value ColorFrom() const { return m_colorFrom; }
    void setColorFrom(WinColor::Value color);
    WinColor::Value ColorTo() const { return m_colorTo; }
    void setColorTo(WinColor::Value color);
    TxGradDir Direction() const { return m_direction; }
    void setDirection(TxGradDir direction);

    bool showCaption() const { return !m_label->isHidden(); }
    void setShowCaption(bool on);
    TPanelBevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TPanelBevel bevel);
    TPanelBevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(TPanelBevel bevel);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    WinColor::Value color() const { return m_color; }
    void setColor(WinColor::Value color);
    // Whether the parent's background shows through instead of the panel's colour. A panel
    // with a gradient fill refuses it.
    bool parentBackground() const { return m_parentBackground; }
    void setParentBackground(bool on);
    TVerticalAlignment verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(TVerticalAlignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateMargins();
    void placeLabel();

    Tx11Label *m_label;
    TxGradDir m_direction = TxTopToBottom;
    WinColor::Value m_colorTo = 0xCAD0D4;
    bool m_gradFill = false;
    WinColor::Value m_colorFrom = 0xF0FFFF;
    TPanelBevel m_bevelOuter = bvRaised;
    TPanelBevel m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    WinColor::Value m_color;
    bool m_parentBackground = true;
    TVerticalAlignment m_verticalAlignment = taVerticalCenter;
    WindowDrag m_drag;
};

class Tx11Panel : public Tx11CustomPanel
{
    Q_OBJECT

public:
    using Tx11CustomPanel::Tx11CustomPanel;
};
