/*
 * Checks the shared dialog helpers: a caption panel, hot-key buttons and a button row, which
 * CaptionlessDialog assembles into a frameless dialog with a Tx11Form attached. The first test
 * runs the dialog modally and sends keys from a zero-delay timer once its loop is running. The
 * second drags the caption panel's label and checks that the window moves by the same distance.
 */
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/utils/VirtualKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A captionless dialog built as the small dialogs of both programs build theirs.
struct CaptionlessDialog
{
    // The dialog is frameless, so the caption panel is its only handle for moving.
    QDialog dialog{nullptr, Qt::Dialog | Qt::FramelessWindowHint};
    Tx11Panel *caption;
    Tx11BitBtn *btnOk;
    Tx11BitBtn *btnCancel;
    QLineEdit *edit;
    int okClicks = 0;

    CaptionlessDialog()
    {
        new Tx11Form(&dialog);
        caption = DialogCaptionPanel(&dialog, QStringLiteral("دخول"), QStringLiteral("Login"), 30, 10);
        edit = new QLineEdit(&dialog);
        // Ok gets Return as its hot key and no modal result; Cancel gets Escape and mrCancel.
        btnOk = DialogButton(&dialog, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"),
                             VirtualKey::Return);
        btnCancel = DialogButton(&dialog, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"),
                                 VirtualKey::Escape, mrCancel);
        QObject::connect(btnOk, &QAbstractButton::clicked, [this] { ++okClicks; });
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(caption);
        layout->addWidget(edit);
        layout->addLayout(DialogButtonRow({btnOk, btnCancel}));
        dialog.resize(300, 140);
    }
};

TEST(DialogParts, HotKeysReachTheButtonsAndOnlyAModalResultEndsTheDialog)
{
    CaptionlessDialog form;
    bool openAfterEnter = false;
    // The keys go out from a zero-delay timer so that they arrive inside exec's loop. The fallback
    // done(-1) ends the dialog if Escape did not, so a failure shows as a wrong result instead of
    // a hang.
    QTimer::singleShot(0, &form.dialog, [&] {
        form.edit->setFocus();
        QTest::keyClick(form.edit, Qt::Key_Return);
        openAfterEnter = form.dialog.isVisible();
        QTest::keyClick(form.edit, Qt::Key_Escape);
        if (form.dialog.isVisible())
            form.dialog.done(-1);
    });
    // Return clicks Ok once but leaves the dialog open, because Ok has no modal result. Escape
    // clicks Cancel, whose mrCancel becomes exec's result.
    EXPECT_EQ(form.dialog.exec(), mrCancel);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(form.okClicks, 1);
}

TEST(DialogParts, DraggingTheCaptionMovesTheDialog)
{
    CaptionlessDialog form;
    form.dialog.move(100, 100);
    form.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.dialog));
    QWidget *handle = form.caption->innerLabel();
    const QPoint start = form.dialog.pos();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    // The move is sent directly with the left button held, 40 right and 10 down from the press at
    // (5,5), so the dialog must end 40 by 10 from where it started.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 15), handle->mapToGlobal(QPointF(45, 15)), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(45, 15));
    EXPECT_EQ(form.dialog.pos(), start + QPoint(40, 10));
}

} // namespace
