#include "foundation/controls/Tx11EditButton.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/uiutils/Guard.h"

#include <QEvent>
#include <QStyle>

namespace {

constexpr int ButtonWidth = 18;
constexpr int TextGap = 2;

} // namespace

Tx11BitBtn *CreateEditButton(QLineEdit *edit)
{
    auto *button = new Tx11BitBtn(edit);
    button->setText(QStringLiteral("..."));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    PlaceEditButton(edit, button);
    return button;
}

// The button sits inside the frame at the trailing edge; the text margin on that side keeps
// the text clear of it. Line-edit margins are physical, so they swap with the direction.
void PlaceEditButton(QLineEdit *edit, QWidget *button)
{
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const bool rightToLeft = edit->layoutDirection() == Qt::RightToLeft;
    const int x = rightToLeft ? frame : edit->width() - frame - ButtonWidth;
    button->setGeometry(x, frame, ButtonWidth, qMax(0, edit->height() - 2 * frame));
    const int margin = ButtonWidth + TextGap;
    edit->setTextMargins(rightToLeft ? margin : 0, 0, rightToLeft ? 0 : margin, 0);
}

void FitEditButtonToDates(QLineEdit *edit)
{
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // A line edit keeps two pixels free on each side of its text, and the cursor takes one more.
    constexpr int EditMargins = 5;
    const int date = edit->fontMetrics().horizontalAdvance(QStringLiteral("00 / 00 / 0000"));
    edit->setFixedWidth(date + EditMargins + 2 * frame + ButtonWidth + TextGap);
}

Tx11EditButton::Tx11EditButton(QWidget *parent) : Tx11Edit(parent), m_button(CreateEditButton(this))
{
    ConnectGuarded(m_button, &QPushButton::clicked, this, [this] { ButtonClick(); });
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

void Tx11EditButton::resizeEvent(QResizeEvent *event)
{
    Tx11Edit::resizeEvent(event);
    PlaceEditButton(this, m_button);
}

void Tx11EditButton::changeEvent(QEvent *event)
{
    Tx11Edit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        PlaceEditButton(this, m_button);
}
