#pragma once

#include "foundation/controls/BiDiPair.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/WindowDrag.h"
#include "foundation/utils/WinColor.h"

#include <QPointer>
#include <QWidget>

class QShortcut;

// The bilingual label of the screens: an Arabic and an English caption with a font each,
// raised or shadowed text, an optional frame, and an optional handle that drags the window.
// It paints itself, so that alignment and layout mean the same in both directions: the
// designed alignment is for left-to-right and swaps left and right in right-to-left.
class Tx11CustomLabel : public QWidget, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx11CustomLabel(QWidget *parent = nullptr);

    TxTextStyle TextStyle() const { return m_textStyle; }
    void setTextStyle(TxTextStyle style);
    WinColor::Value TextShade() const { return m_textShade; }
    void setTextShade(WinColor::Value color);
    int TextShadowPos() const { return m_textShadowPos; }
    void setTextShadowPos(int pixels);
    bool Rectangle() const { return m_rectangle; }
    void setRectangle(bool on);
    WinColor::Value RectColor() const { return m_rectColor; }
    void setRectColor(WinColor::Value color);
    Qt::PenStyle RectStyle() const { return m_rectStyle; }
    void setRectStyle(Qt::PenStyle style);
    bool Movable() const { return m_movable; }
    void setMovable(bool on) { m_movable = on; }

    // The caption shown now.
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);
    TTextLayout textLayout() const { return m_textLayout; }
    void setTextLayout(TTextLayout layout);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    WinColor::Value color() const { return m_color; }
    void setColor(WinColor::Value color);
    // The text colour, shared by both languages' fonts.
    WinColor::Value fontColor() const;
    void setFontColor(WinColor::Value color);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // The control that the caption's accelerator character focuses.
    QWidget *focusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);

    // The designed alignment as it applies in the present direction.
    Qt::Alignment effectiveAlignment() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int textFlags() const;
    QString measuredText() const;
    QSize textSize(int width) const;
    void drawText(QPainter &painter, const QRect &rect, int flags) const;
    void adjustBounds();
    void updateAccelerator();

    QString m_caption;
    TxTextStyle m_textStyle = TxNormal;
    WinColor::Value m_textShade = 0x808080;
    int m_textShadowPos = 1;
    bool m_rectangle = false;
    WinColor::Value m_rectColor = 0x000000;
    Qt::PenStyle m_rectStyle = Qt::SolidLine;
    bool m_movable = false;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_textLayout = tlCenter;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    WinColor::Value m_color = 0xC8F0FA;
    bool m_autoSize = false;
    QPointer<QWidget> m_focusControl;
    QShortcut *m_accelerator = nullptr;
    WindowDrag m_drag;
};

class Tx11Label : public Tx11CustomLabel
{
    Q_OBJECT

public:
    using Tx11CustomLabel::Tx11CustomLabel;
};
