#include "foundation/uiutils/FormMsg.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int PictureSize = 64;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 32;

bool rightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

QRect screenRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

bool pictureFor(int iconType, QStyle::StandardPixmap *picture)
{
    switch (iconType) {
    case TT11FormMsg::IconQuestion: *picture = QStyle::SP_MessageBoxQuestion; return true;
    case TT11FormMsg::IconError: *picture = QStyle::SP_MessageBoxCritical; return true;
    case TT11FormMsg::IconInfo: *picture = QStyle::SP_MessageBoxInformation; return true;
    default: return false;
    }
}

} // namespace

TT11FormMsg::TT11FormMsg(const QString &message, int iconType, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const bool rtl = rightToLeft();
    setLayoutDirection(QGuiApplication::layoutDirection());
    QFont formFont(QStringLiteral("Tahoma"));
    formFont.setPointSize(8);
    setFont(formFont);

    auto *p1 = new QWidget(this);
    p1->setObjectName(QStringLiteral("P1"));
    auto *p1Layout = new QHBoxLayout(p1);
    p1Layout->setContentsMargins(8, 4, 8, 4);
    p1Layout->setSpacing(0);
    if (QStyle::StandardPixmap picture; pictureFor(iconType, &picture)) {
        auto *pictureLabel = new QLabel(p1);
        pictureLabel->setObjectName(QStringLiteral("Picture"));
        pictureLabel->setPixmap(style()->standardIcon(picture).pixmap(PictureSize, PictureSize));
        pictureLabel->setFixedSize(PictureSize, PictureSize);
        p1Layout->addWidget(pictureLabel, 0, Qt::AlignTop);
    }

    m_info = new QLabel(p1);
    m_info->setObjectName(QStringLiteral("Info"));
    m_info->setTextFormat(Qt::PlainText);
    m_info->setWordWrap(true);
    // A selectable text is laid out paragraph by paragraph, each line in its own direction: the
    // server's refusals come in English and, on the next line, in Arabic, and each keeps its full
    // stop at its own end in a box of either direction. The user may copy the text as well.
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setContentsMargins(8, 0, 8, 0);
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPixelSize(16);
    textFont.setBold(rtl);
    m_info->setFont(textFont);
    // Absolute alignment: a QLabel would otherwise flip by the text's own direction.
    m_info->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    m_info->setText(message);
    p1Layout->addWidget(m_info);

    // Laid out in this order, right-to-left puts Yes on the right by itself.
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto *barLayout = new QHBoxLayout(toolbar);
    barLayout->setContentsMargins(2, 1, 2, 1);
    barLayout->setSpacing(2);
    barLayout->addStretch();
    m_ok = addButton(toolbar, "btnOk", rtl ? QStringLiteral("موافق") : QStringLiteral("Ok"), ResultYes);
    addButton(toolbar, "btnCancel", rtl ? QStringLiteral("إهمال") : QStringLiteral("Cancel"), ResultNo);
    m_yes = addButton(toolbar, "btnYes", rtl ? QStringLiteral("نعم") : QStringLiteral("Yes"), ResultYes);
    m_no = addButton(toolbar, "btnNo", rtl ? QStringLiteral("لا") : QStringLiteral("No"), ResultNo);
    barLayout->addStretch();

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(p1);
    formLayout->addWidget(toolbar);
    formLayout->setSizeConstraint(QLayout::SetFixedSize);

    sizeTextLabel();
}

QPushButton *TT11FormMsg::addButton(QWidget *bar, const char *name, const QString &caption, int result)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setVisible(false);
    bar->layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

// The text is measured word-wrapped within two thirds of the screen's width; the box then
// shrinks or grows to it, and grows in height only for text taller than the picture.
void TT11FormMsg::sizeTextLabel()
{
    const QRect bounds(0, 0, screenRect().width() / 3 * 2, PictureSize);
    const QRect text = QFontMetrics(m_info->font())
                           .boundingRect(bounds, Qt::TextWordWrap | Qt::TextExpandTabs, m_info->text());
    const QMargins margins = m_info->contentsMargins();
    m_info->setFixedSize(text.width() + margins.left() + margins.right(), std::max(text.height(), PictureSize));
}

void TT11FormMsg::UseOkButton()
{
    m_ok->setVisible(true);
    m_ok->setDefault(true);
    m_ok->setFocus();
}

void TT11FormMsg::UseYesNoButtons(bool defaultYes)
{
    m_yes->setVisible(true);
    m_no->setVisible(true);
    QPushButton *focused = defaultYes ? m_yes : m_no;
    focused->setDefault(true);
    focused->setFocus();
}

void TT11FormMsg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QRect screen = screenRect();
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 3);
}
