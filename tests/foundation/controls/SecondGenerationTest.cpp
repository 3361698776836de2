/*
 * Exercises the second-generation check box and colour button on plain widgets. The check box
 * tests trace how the English and Arabic captions and fonts swap as the form's layout direction
 * changes, and how a linked control's enabled state follows the checked state. The colour button
 * tests mostly use LoginForm, where Return and Escape pressed in an edit click the button whose
 * hot key matches, and a key no button claims reaches the Tx11Form's key-down handler. The last
 * tests check the hover colour, the painted face and the hot-key tooltip.
 */
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx60CheckBox.h"
#include "foundation/controls/Tx60ColorButton.h"
#include "foundation/uiutils/MsgHolder.h"
#include "foundation/utils/VirtualKeys.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(Tx60CheckBox, SwitchesCaptionAndFontWithTheBlankRule)
{
    QWidget form;
    auto *box = new Tx60CheckBox(&form);
    box->setCaption_e(QStringLiteral("Shade test"));
    EXPECT_EQ(box->text(), QStringLiteral("Shade test"));
    EXPECT_TRUE(box->Font_e().bold());
    EXPECT_FALSE(box->font().bold()); // the bold English font waits for a switch

    QFont arabicFont = box->font();
    arabicFont.setPointSize(12);
    box->setFont_a(arabicFont);
    form.setLayoutDirection(Qt::RightToLeft); // no Arabic caption: caption and font stay
    EXPECT_EQ(box->text(), QStringLiteral("Shade test"));
    // The stored Arabic font is not applied either: with a blank Arabic caption the box keeps the
    // English caption and font together.
    EXPECT_NE(box->font().pointSize(), 12);

    // Setting the Arabic caption while right-to-left changes the text at once but not the font,
    // which the direction round trip below applies.
    box->setCaption_a(QStringLiteral("اختبار اللون")); // shown at once in Arabic
    EXPECT_EQ(box->text(), QStringLiteral("اختبار اللون"));
    form.setLayoutDirection(Qt::LeftToRight);
    // Going to left-to-right and back re-applies the direction, and only then is the 12-point
    // Arabic font shown.
    form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(box->font().pointSize(), 12);
    form.setLayoutDirection(Qt::LeftToRight);
    // Back in left-to-right both the English caption and the bold English font return.
    EXPECT_EQ(box->text(), QStringLiteral("Shade test"));
    EXPECT_TRUE(box->font().bold());
}

TEST(Tx60CheckBox, LinkedControlFollowsTheStateAndEnterMovesOn)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *box = new Tx60CheckBox(&form);
    auto *amount = new QLineEdit(&form);
    layout->addWidget(box);
    layout->addWidget(amount);
    // Linking an unchecked box disables the linked control at once.
    box->setControl(amount);
    EXPECT_FALSE(amount->isEnabled());
    ASSERT_TRUE(ShowActive(form));
    box->setFocus();
    // Space toggles the box as a user would; setChecked from code below drives the linked edit the
    // same way.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(amount->isEnabled());
    box->setChecked(false);
    EXPECT_FALSE(amount->isEnabled());
    box->setChecked(true);
    // Return moves the focus on to the next control in the layout and leaves the checked state as
    // it was.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(amount->hasFocus());
    EXPECT_TRUE(box->isChecked());

    Tx60DataStore store;
    box->setObjectName(QStringLiteral("cbShade"));
    // The test expects the named box to be registered by setDataStore, with FindControl returning
    // 0 for it.
    box->setDataStore(&store);
    EXPECT_EQ(store.FindControl(QStringLiteral("cbShade")), 0);
}

// A login-like dialog: an edit and the two colour buttons on Enter and Escape.
struct LoginForm
{
    // Members are initialised in declaration order, so form exists before the child widgets that
    // take it as parent, and it deletes them when it goes.
    QWidget form;
    // A Tx11Form child of the widget, whose key-down handler gets the keys no hot key claims.
    Tx11Form *Fx = new Tx11Form(&form);
    QLineEdit *password = new QLineEdit(&form);
    Tx60ColorButton *ok = new Tx60ColorButton(&form);
    Tx60ColorButton *cancel = new Tx60ColorButton(&form);
    QStringList log;

    LoginForm()
    {
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *control :
             {static_cast<QWidget *>(password), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
            layout->addWidget(control);
        ok->setHotKey(VirtualKey::Return);
        cancel->setHotKey(VirtualKey::Escape);
        QObject::connect(ok, &QPushButton::clicked, [this] { log << QStringLiteral("ok"); });
        QObject::connect(cancel, &QPushButton::clicked, [this] { log << QStringLiteral("cancel"); });
        // The handler logs the key code, so a Return that no button claims shows up as "form 13".
        Fx->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) { log << QStringLiteral("form %1").arg(key); });
    }

    // Returns only what the handlers logged for this one key press, sent to the focused password
    // edit as typing would be.
    QStringList press(Qt::Key key)
    {
        log.clear();
        password->setFocus();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers synchronously, so every handler has run and logged before the log is
        // returned.
        QApplication::sendEvent(password, &event);
        return log;
    }
};

TEST(Tx60ColorButton, HotKeysClickEachButtonOnceAndADestroyedButtonLeavesTheChain)
{
    LoginForm login;
    ASSERT_TRUE(ShowActive(login.form));
    EXPECT_EQ(login.press(Qt::Key_Return), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(login.press(Qt::Key_Escape), QStringList{QStringLiteral("cancel")});

    // Once ok is deleted its hot key must no longer be looked up: Escape still reaches cancel, and
    // Return falls through to the form's handler.
    delete login.ok;
    EXPECT_EQ(login.press(Qt::Key_Escape), QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(login.press(Qt::Key_Return), QStringList{QStringLiteral("form 13")});
}

TEST(Tx60ColorButton, HotKeyClickFinishesTheEditFirst)
{
    LoginForm login;
    ASSERT_TRUE(ShowActive(login.form));
    bool editHadFocus = true;
    // Records where the focus was at click time; the hot key is expected to move the focus off the
    // edit before clicking.
    QObject::connect(login.ok, &QPushButton::clicked, [&] { editHadFocus = login.password->hasFocus(); });
    login.press(Qt::Key_Return);
    EXPECT_FALSE(editHadFocus);
}

TEST(Tx60ColorButton, HoverShowsTheHoverColourAndLeavingRestoresTheFaceBefore)
{
    Tx60ColorButton button;
    button.setBackColor(0x0000FF);
    button.setHoverColor(0x00FF00);
    // Local, scene and global positions, all inside the button, so the button takes it as the
    // mouse entering.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.BackColor(), 0x00FF00u);
    // A face colour set while hovered is not kept: leaving restores the colour saved on enter,
    // 0x0000FF rather than 0xFF0000.
    button.setBackColor(0xFF0000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.BackColor(), 0x0000FFu);
}

TEST(Tx60ColorButton, PaintsItsFaceColourAndKeepsItsHintAcrossLanguages)
{
    QWidget form;
    auto *button = new Tx60ColorButton(&form);
    button->resize(80, 30);
    button->setBackColor(0x0000C0); // a dark red
    button->setCaption_e(QStringLiteral("OK"));
    button->setCaption_a(QStringLiteral("موافق"));
    const QImage face = button->grab().toImage();
    // Pixels near two opposite corners show the face colour fills the button; the value 0x0000C0
    // is expected to paint as QColor(0xC0, 0, 0).
    EXPECT_EQ(face.pixelColor(4, 4), QColor(0xC0, 0, 0));
    EXPECT_EQ(face.pixelColor(75, 25), QColor(0xC0, 0, 0));

    button->setHotKey(VirtualKey::Return);
    // The tooltip names the hot key and stays unchanged when the caption switches to Arabic.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Enter"));
    form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(button->text(), QStringLiteral("موافق"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Enter"));
}

} // namespace
