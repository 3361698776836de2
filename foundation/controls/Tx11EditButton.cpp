#include "foundation/controls/Tx11EditButton.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/Guard.h"

#include <QEvent>
#include <QStyle>

namespace {

constexpr int ButtonWidth = 18;
constexpr int TextGap = 2;

} // namespace

Tx11EditButton::Tx11EditButton(QWidget *parent) : Tx11Edit(parent), m_button(new Tx11BitBtn(this))
{
    m_button->setText(QStringLiteral("..."));
    QFont bold = m_button->font();
    bold.setBold(true);
    m_button->setFont(bold);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    ConnectGuarded(m_button, &QPushButton::clicked, this, [this] { ButtonClick(); });
    placeButton();
}

void Tx11EditButton::setHotKey(TShortCut key)
{
    m_hotKey = key;
    if (m_button->toolTip().trimmed().isEmpty())
        m_button->setToolTip(ShortCutToText(key));
}

void Tx11EditButton::ButtonClick()
{
    if (!isEnabled())
        return;
    emit buttonClicked(this);
    setFocus(Qt::OtherFocusReason);
}

// The button sits inside the frame at the trailing edge; the text margin on that side keeps
// the text clear of it. Line-edit margins are physical, so they swap with the direction.
void Tx11EditButton::placeButton()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int x = rightToLeft ? frame : width() - frame - ButtonWidth;
    m_button->setGeometry(x, frame, ButtonWidth, qMax(0, height() - 2 * frame));
    const int margin = ButtonWidth + TextGap;
    setTextMargins(rightToLeft ? margin : 0, 0, rightToLeft ? 0 : margin, 0);
}

void Tx11EditButton::resizeEvent(QResizeEvent *event)
{
    Tx11Edit::resizeEvent(event);
    placeButton();
}

void Tx11EditButton::changeEvent(QEvent *event)
{
    Tx11Edit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeButton();
}
