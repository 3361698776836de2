#include "client/app/ClientLook.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "tests/day/Workstation.h"
#include "tests/support/QtPrinters.h"

#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

QImage Picture(const QIcon &icon)
{
    return icon.pixmap(16).toImage();
}

} // namespace

// The guide's pictures show the program as a desktop shows it: a desk's windows carry the
// product's icon, not Qt's logo, and every button of its two bars its icon of the theme.
TEST(DeskLook, WindowsCarryTheProductsIconAndTheBarsTheirIcons)
{
    Workstation desk(RemoteTransport::Tcp, 1, 1, Workstation::Language::English);
    EXPECT_EQ(Picture(desk.window().windowIcon()), Picture(ProductIcon()));
    auto *screen = new QWidget;
    screen->setObjectName(QStringLiteral("SampleScreen"));
    ShowScreen(screen);
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Picture(frame->windowIcon()), Picture(ProductIcon())) << "a screen's title bar";

    QStringList withoutIcon;
    int buttons = 0;
    for (const char *bar : {"TopBar", "LabsBar"}) {
        for (const Tx11SpeedButton *button : desk.window().findChild<QWidget *>(QLatin1String(bar))->findChildren<Tx11SpeedButton *>()) {
            ++buttons;
            if (button->icon().pixmap(22).isNull())
                withoutIcon << button->objectName();
        }
    }
    EXPECT_GE(buttons, 15);
    EXPECT_EQ(withoutIcon, QStringList());
}
