/*
 * Exercises the TAppAbout dialog: its captions and button text in both layout directions, which
 * keys close it, that it deletes itself once closed, and that OK accepts it when run modally.
 */
#include "foundation/common/AppAbout.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Looks up a Tx11Label child by its object name and returns its caption.
QString caption(const QDialog &box, const char *name)
{
    return box.findChild<Tx11Label *>(QString::fromLatin1(name))->caption();
}

TEST(AppAbout, ShowsTheProductAndTheVersionInTheApplicationsLanguage)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The box is built after this line, so its captions follow the direction set for this
        // pass.
        ApplicationDirection language(direction);
        const bool arabic = direction == Qt::RightToLeft;
        TAppAbout box(QStringLiteral("1.0.2"));
        ASSERT_TRUE(ShowActive(box));
        EXPECT_EQ(caption(box, "LVer"), arabic ? QStringLiteral("الإصدار: 1.0.2") : QStringLiteral("Ver: 1.0.2"));
        const QString product = arabic ? QStringLiteral("عيادة الأسنان ") : QStringLiteral("Dravenor System");
        EXPECT_EQ(caption(box, "xappName"), product);
        EXPECT_EQ(caption(box, "Info1"), product);
        EXPECT_EQ(box.findChild<Tx11Panel *>(QStringLiteral("FormCap"))->innerLabel()->caption(),
                  arabic ? QStringLiteral("معلومات") : QStringLiteral("About"));
        EXPECT_EQ(box.findChild<Tx11BitBtn *>(QStringLiteral("btnOk"))->text(),
                  arabic ? QStringLiteral("موافق") : QStringLiteral("Ok"));
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Hidden so the next pass starts with no active box still on screen.
        box.hide();
    }
}

TEST(AppAbout, EscOrOkClosesItAndItDiscardsItself)
{
    // Only plain Escape closes the box; Shift+Escape and Return leave it open.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } keys[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(int(k.modifiers));
        // QPointer becomes null once the dialog deletes itself, and the qWaitFor below relies on
        // that to prove deletion.
        QPointer<TAppAbout> box = new TAppAbout(QStringLiteral("1.0.2"));
        ASSERT_TRUE(ShowActive(*box));
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        EXPECT_EQ(box->isVisible(), !k.closes);
        // Rows that keep the box open are closed by hand, so the self-deletion check applies to
        // every row.
        if (box->isVisible())
            box->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
    }

    QPointer<TAppAbout> box = new TAppAbout(QStringLiteral("1.0.2"));
    // The click runs inside the modal loop, and pressing OK must end it with Accepted.
    EXPECT_EQ(RunModal(box, [box] { box->findChild<Tx11BitBtn *>(QStringLiteral("btnOk"))->Click(); }),
              QDialog::Accepted);
}

} // namespace
