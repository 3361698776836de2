/*
 * Builds the frameless About dialog and draws the product logo it shows. The constructor lays out
 * a caption panel, then the logo beside the name, version and text lines, then a toolbar whose Ok
 * button carries mrOk. A Tx11Form attached to the dialog runs FormBeforeOpen before opening and
 * turns a bare Esc into reject(). FormBeforeOpen fills the version and the product name into
 * labels left empty here, finding them by object name, so those names must stay as the constructor
 * sets them.
 */
#include "foundation/common/AppAbout.h"

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/utils/VirtualKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr WinColor::Value clPurple = 0x800080;

// A fixed-size transparent label with no caption, for the lines that FormBeforeOpen fills.
Tx11Label *label(QWidget *parent, const char *name, const QSize &size)
{
    auto *control = new Tx11Label(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setTransparent(true);
    control->setFixedSize(size);
    return control;
}

// A transparent label sized by its layout, with both captions given as UTF-8 text.
Tx11Label *label(QWidget *parent, const char *name, const char *arabic, const char *english)
{
    auto *control = new Tx11Label(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setTransparent(true);
    control->setCaption_a(QString::fromUtf8(arabic));
    control->setCaption_e(QString::fromUtf8(english));
    return control;
}

} // namespace

QPixmap ProductLogo(const QSize &size)
{
    // The transparent fill keeps everything outside the tooth see-through.
    QPixmap logo(size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing happens in a 100 by 100 space scaled to the size. At 120 by 120, each unit is 1.2
    // pixels, so the path's points hold at any size.
    painter.scale(size.width() / 100.0, size.height() / 100.0);
    // One closed outline: two bumps across the crown, down the right side, around two roots with a
    // notch between them, and back up the left side.
    QPainterPath tooth;
    tooth.moveTo(20, 30);
    tooth.cubicTo(18, 8, 40, 6, 50, 16);
    tooth.cubicTo(60, 6, 82, 8, 80, 30);
    tooth.cubicTo(79, 50, 72, 58, 70, 72);
    tooth.cubicTo(68, 92, 58, 94, 56, 80);
    tooth.cubicTo(54, 66, 46, 66, 44, 80);
    tooth.cubicTo(42, 94, 32, 92, 30, 72);
    tooth.cubicTo(28, 58, 21, 50, 20, 30);
    // The shade runs diagonally from white at the top left of the tooth's box to the second colour
    // at the bottom right. The 2.5-unit pen scales with the drawing.
    QLinearGradient shade(20, 10, 80, 90);
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(0x9F, 0xC5, 0xE8));
    painter.setBrush(shade);
    painter.setPen(QPen(QColor(0x80, 0x00, 0x80), 2.5));
    painter.drawPath(tooth);
    return logo;
}

TAppAbout::TAppAbout(const QString &sVer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_version(sVer)
{
    setObjectName(QStringLiteral("AppAbout"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter | FoAutoFree);
    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    Fx->setOnKeyDown([this](int &key, Qt::KeyboardModifiers shift) {
        // Esc with Shift, Ctrl or Alt held is left alone; only a bare Esc rejects the dialog.
        if (key == VirtualKey::Escape && !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            key = 0;
            reject();
        }
    });

    QPalette colors = palette();
    colors.setColor(QPalette::Window, WinColor::toQColor(0xF0F0F0)); // 15790320
    setPalette(colors);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    // The box has no title bar to drag it by.
    auto *formCap = DialogCaptionPanel(this, QStringLiteral("معلومات"), QStringLiteral("About"), 38);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Logo"));
    // The label is larger than the 120 by 120 pixmap and centres it.
    logo->setFixedSize(139, 132);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(ProductLogo(QSize(120, 120)));

    Tx11Label *xappName = label(this, "xappName", QSize(294, 38));
    // One 32-pixel bold font serves as both language fonts and as the label's own font, so the
    // name looks the same in either language.
    QFont nameFont(QStringLiteral("Arial Narrow"));
    nameFont.setPixelSize(32);
    nameFont.setBold(true);
    xappName->setFont_a(nameFont);
    xappName->setFont_e(nameFont);
    xappName->setFont(nameFont);
    xappName->setFontColor(clPurple);
    xappName->setAlignment(taCenter);
    xappName->setTextStyle(Tx3D);
    // LVer starts empty; FormBeforeOpen writes the version into it.
    Tx11Label *lVer = label(this, "LVer", QSize(86, 21));
    QFont bold = lVer->font();
    bold.setBold(true);
    lVer->setFont_a(bold);
    lVer->setFont_e(bold);
    lVer->setFont(bold);
    lVer->setAlignment(taCenter);
    // Info1 starts empty; FormBeforeOpen writes the product name into it, as it does for xappName.
    Tx11Label *info1 = label(this, "Info1", QSize(361, 21));
    Tx11Label *info2 = label(this, "Info2", "جميع الحقوق محفوظة.", "All rights reserved.");

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(xappName);
    nameRow->addWidget(lVer);
    nameRow->addStretch();
    auto *texts = new QVBoxLayout;
    texts->addLayout(nameRow);
    texts->addWidget(info1);
    texts->addWidget(info2);
    texts->addStretch();
    const char *const contacts[4][2] = {
        {"نظام لإدارة معامل الأسنان.", "Management of dental laboratories."},
        {"خادم التطبيقات وبرنامج العميل لنظام لينكس.", "Application server and client for Linux."},
        {"للدعم الفني يرجى التواصل مع مسؤول النظام لديكم.", "For support, please contact your system administrator."},
        {"تُحفظ البيانات في قاعدة بيانات واحدة على الخادم.", "All data is kept in one database on the server."},
    };
    // The labels are named Contact1 to Contact4. The temporary byte array lives until the call
    // ends, long enough for label() to copy the name.
    for (int line = 0; line < 4; ++line)
        texts->addWidget(label(this, QStringLiteral("Contact%1").arg(line + 1).toLatin1().constData(),
                               contacts[line][0], contacts[line][1]));
    auto *middle = new QHBoxLayout;
    middle->addWidget(logo, 0, Qt::AlignTop);
    middle->addLayout(texts, 1);

    auto *toolbar = new Tx11Panel(this);
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    toolbar->setFixedHeight(40);
    toolbar->setShowCaption(false);
    auto *btnOk = new Tx11BitBtn(toolbar);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setCaption_a(QStringLiteral("موافق"));
    btnOk->setCaption_e(QStringLiteral("Ok"));
    btnOk->setFixedSize(80, 34);
    btnOk->setModalResult(mrOk);
    auto *bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(3, 3, 3, 3);
    bar->addStretch();
    bar->addWidget(btnOk);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(formCap);
    layout->addLayout(middle, 1);
    layout->addWidget(toolbar);
    resize(511, 289);
}

void TAppAbout::FormBeforeOpen()
{
    // The labels are found by object name, so renaming LVer, xappName or Info1 in the constructor
    // would leave these pointers null.
    auto *lVer = findChild<Tx11Label *>(QStringLiteral("LVer"));
    lVer->setCaption_e(QStringLiteral("Ver: ") + m_version);
    lVer->setCaption_a(QStringLiteral("الإصدار: ") + m_version);
    // The name line and Info1 both get the same two captions.
    for (const char *name : {"xappName", "Info1"}) {
        auto *line = findChild<Tx11Label *>(QString::fromLatin1(name));
        line->setCaption_a(QStringLiteral("عيادة الأسنان "));
        line->setCaption_e(QStringLiteral("Dravenor System"));
    }
}
