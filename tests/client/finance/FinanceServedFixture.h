#pragma once

#include "client/core/RemoteData.h"
#include "client/core/ScreenOpeners.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/client/core/admin/AdminFixture.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>
#include <utility>

// A real server with the administrator logged in, two centres, the main window's area for the
// screens, and vouchers saved as the voucher screens save them. The voucher openers record
// what they were asked and run what the test gives them.
class FinanceServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'مركز النور', 'Al Noor Center'),"
             " (2, 'عيادات الشفاء', 'Al Shifa Clinics')");
        ScreenOpeners &openers = Openers();
        openers.orderVouchers[QStringLiteral("Voucher_Collect")] = [this](int order, int centre, int voucher) {
            return opened("collect", order, centre, voucher);
        };
        openers.orderVouchers[QStringLiteral("Voucher_Outlay")] = [this](int order, int centre, int voucher) {
            return opened("outlay", order, centre, voucher);
        };
        openers.records[QStringLiteral("Cash_Deposit")] = [this](int voucher) { opened("deposit", 0, 0, voucher); };
        openers.records[QStringLiteral("Cash_Draw")] = [this](int voucher) { opened("draw", 0, 0, voucher); };
    }
    void TearDown() override
    {
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        Openers() = savedOpeners;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void addOrder(int orderId, int centre, int status, const char *totalCost)
    {
        exec("INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Total_Cost, Credits) VALUES (?1, ?2, ?3, ?4, 0)",
             {orderId, centre, status, Money::fromString(QString::fromLatin1(totalCost)).toDouble()});
    }
    // Saves a new voucher of the logged-in user; answers its number.
    int save(int type, int date, const char *amount, int order = 0, int centre = 0, int payMethod = PayMethod::Cash)
    {
        VoucherRow voucher;
        voucher.type = type;
        voucher.date = date;
        voucher.time = 1000;
        voucher.order = order;
        voucher.centre = centre;
        voucher.payMethod = payMethod;
        const Money money = Money::fromString(QString::fromLatin1(amount));
        (BringsCashIn(type) ? voucher.credits : voucher.debits) = money;
        const int id = RemoteSaveVoucher(session->data(), voucher);
        EXPECT_GT(id, 0) << type << " " << date << " " << amount;
        return id;
    }
    void logInAs(const char *name) { ASSERT_TRUE(logIn(QString::fromLatin1(name), ServerProcess::AdminPassword)); }

    template <class Screen>
    Screen *openedScreen()
    {
        QApplication::processEvents();
        for (QMdiSubWindow *frame : main.area->subWindowList()) {
            if (auto *screen = qobject_cast<Screen *>(frame->widget()))
                return screen;
        }
        return nullptr;
    }
    // The newest open screen of that form name, as the class Screen; null when none.
    template <class Screen = QWidget>
    Screen *openedScreen(const QString &formName)
    {
        QApplication::processEvents();
        return OpenScreen<Screen>(*main.area, formName);
    }

    // A key typed where the screen's focus is, as its hot keys see it.
    static void press(QWidget &screen, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = screen.focusWidget();
        QTest::keyClick(focus ? focus : &screen, key, modifiers);
    }

    // "collect 501 1 -1" and so on, in order.
    QStringList openings;
    // Runs inside the next opener, as the voucher screen would save while it is open.
    std::function<void()> whileOpen;

private:
    int opened(const char *kind, int order, int centre, int voucher)
    {
        openings << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kind)).arg(order).arg(centre).arg(voucher);
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return 0;
    }

    const ScreenOpeners savedOpeners = Openers();

protected:
    ScreensWindow main;
};
