/*
 * Checks the hot-key buttons. A Tx11Form placed on a window offers each key press to a chain of
 * hot-key buttons, newest first, and then to the form's OnKeyDown handler, before the focused
 * widget receives it. Hidden buttons still answer and disabled ones do not; modifiers are part of
 * the key; a bit button ends a dialog with its modal result. Tooltips show a hint or the key's
 * text, and a popup menu opens under its button. HotKeyForm builds such a form with an edit that
 * counts the keys reaching it and a log of what answered.
 */
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/utils/VirtualKeys.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Function-key codes are consecutive from F1, so F3 is F1 + 2. Its code reads 114, which the hint
// table maps to "F3".
constexpr TShortCut F3 = VirtualKey::F1 + 2;

// A shown form with its component, a focused edit that counts the keys reaching it, and a
// log of what the buttons and the form's own key handler saw.
class HotKeyForm : public ::testing::Test
{
protected:
    class CountingEdit : public QLineEdit
    {
    public:
        using QLineEdit::QLineEdit;
        int keys = 0;

    protected:
        void keyPressEvent(QKeyEvent *event) override
        {
            ++keys;
            QLineEdit::keyPressEvent(event);
        }
    };

    HotKeyForm()
    {
        Fx = new Tx11Form(&form);
        // The handler receives the key by reference. Setting it to 0 consumes the key, so it never
        // reaches the edit.
        Fx->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
            log << QStringLiteral("form %1").arg(key);
            if (formTakesKeys)
                key = 0;
        });
        edit = new CountingEdit(&form);
    }

    // A hot key of 0 means the button has none, and its hint text is empty.
    Tx11SpeedButton *button(const QString &name, TShortCut key)
    {
        auto *button = new Tx11SpeedButton(&form);
        button->setHotKey(key);
        QObject::connect(button, &QAbstractButton::clicked, [this, name] { log << name; });
        return button;
    }

    void show()
    {
        form.show();
        // The waits make sure the form is active and the edit has focus, so that the key events
        // below start from a known focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
    }

    // One key press typed into the edit, as the keyboard delivers it.
    QStringList press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        log.clear();
        edit->setFocus();
        // sendEvent delivers the event synchronously, so the log is complete when it is returned.
        // The chain sees the key before the edit's keyPressEvent, which is why the key count can
        // stay 0.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(edit, &event);
        return log;
    }

    QWidget form;
    Tx11Form *Fx;
    CountingEdit *edit;
    QStringList log;
    bool formTakesKeys = false;
};

// The second button was created last and is hidden, yet it answers first. Its click takes the
// focus off the edit and the edit never sees the key. Once both buttons are disabled, the form
// handler gets 114 and the key goes on to the edit, unless the handler zeroes it.
TEST_F(HotKeyForm, ChainAsksTheLastCreatedButtonFirstAndHiddenButtonsAnswer)
{
    Tx11SpeedButton *first = button(QStringLiteral("first"), F3);
    Tx11SpeedButton *second = button(QStringLiteral("second"), F3);
    second->hide();
    show();

    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("second")});
    EXPECT_EQ(edit->keys, 0);
    EXPECT_FALSE(edit->hasFocus());
    second->setEnabled(false);
    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("first")});
    first->setEnabled(false);
    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("form 114")});
    EXPECT_EQ(edit->keys, 1);

    formTakesKeys = true;
    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("form 114")});
    EXPECT_EQ(edit->keys, 1);
}

// A plain S does not match Ctrl+S and reaches the form as 83. Enter, which no button claims,
// arrives as 13.
TEST_F(HotKeyForm, ModifiersArePartOfTheKey)
{
    button(QStringLiteral("save"), ShortCutFlag::Ctrl | 'S');
    button(QStringLiteral("alt"), ShortCutFlag::Alt | (VirtualKey::F1 + 6));
    show();
    EXPECT_EQ(press(Qt::Key_S, Qt::ControlModifier), QStringList{QStringLiteral("save")});
    EXPECT_EQ(press(Qt::Key_S), QStringList{QStringLiteral("form 83")});
    EXPECT_EQ(press(Qt::Key_F7, Qt::AltModifier), QStringList{QStringLiteral("alt")});
    EXPECT_EQ(press(Qt::Key_Enter), QStringList{QStringLiteral("form 13")});
}

// Deleting a button removes it from the chain, so F5 falls through to the form as 116 and its
// neighbours keep working.
TEST_F(HotKeyForm, DestroyedButtonLeavesTheRestOfTheChainWorking)
{
    button(QStringLiteral("F4"), VirtualKey::F1 + 3);
    Tx11SpeedButton *middle = button(QStringLiteral("F5"), VirtualKey::F1 + 4);
    button(QStringLiteral("F6"), VirtualKey::F1 + 5);
    show();
    delete middle;
    EXPECT_EQ(press(Qt::Key_F4), QStringList{QStringLiteral("F4")});
    EXPECT_EQ(press(Qt::Key_F5), QStringList{QStringLiteral("form 116")});
    EXPECT_EQ(press(Qt::Key_F6), QStringList{QStringLiteral("F6")});
}

// A click moves the focus off the edit before the clicked signal runs, so the handler sees the
// edit without focus.
TEST_F(HotKeyForm, ClickTakesTheFocusOffTheEditFirst)
{
    Tx11SpeedButton *save = button(QStringLiteral("save"), 0);
    bool editHadFocus = true;
    QObject::connect(save, &QAbstractButton::clicked, [&] { editHadFocus = edit->hasFocus(); });
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(edit->hasFocus());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(log, QStringList{QStringLiteral("save")});
    EXPECT_FALSE(editHadFocus);
}

// The key typed in the screen's edit goes only through the screen's own chain. With the screen's
// button disabled, neither the main window's button nor its form handler answers.
TEST(HotKeysInMdi, AScreenAnswersWithItsOwnChainOnly)
{
    QMainWindow main;
    auto *mainFx = new Tx11Form(&main);
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    QStringList log;
    auto *mainButton = new Tx11SpeedButton(&main);
    mainButton->setHotKey(F3);
    QObject::connect(mainButton, &QAbstractButton::clicked, [&] { log << QStringLiteral("main"); });
    mainFx->setOnKeyDown([&](int &, Qt::KeyboardModifiers) { log << QStringLiteral("main form"); });

    auto *screen = new QWidget;
    new Tx11Form(screen);
    auto *screenButton = new Tx11SpeedButton(screen);
    screenButton->setHotKey(F3);
    QObject::connect(screenButton, &QAbstractButton::clicked, [&] { log << QStringLiteral("screen"); });
    auto *edit = new QLineEdit(screen);
    area->addSubWindow(screen)->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    edit->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(log, QStringList{QStringLiteral("screen")});
    screenButton->setEnabled(false);
    log.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();
}

// The hidden icon button still answers its key. The two icons fill the Normal and Disabled modes
// of the button's icon.
TEST_F(HotKeyForm, IconButtonAnswersItsKeyAndShowsItsDisabledIcon)
{
    auto *button = new Tx11IconButton(&form);
    button->setHotKey(F3);
    QObject::connect(button, &QAbstractButton::clicked, [this] { log << QStringLiteral("icon"); });
    QPixmap enabled(16, 16), disabled(16, 16);
    enabled.fill(Qt::blue);
    disabled.fill(Qt::gray);
    button->setIconEnabled(QIcon(enabled));
    button->setIconDisabled(QIcon(disabled));
    button->hide();
    show();

    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("icon")});
    const QSize size(16, 16);
    EXPECT_EQ(button->icon().pixmap(size, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(button->icon().pixmap(size, QIcon::Disabled).toImage().pixelColor(8, 8), QColor(Qt::gray));
    button->setEnabled(false);
    EXPECT_EQ(press(Qt::Key_F3), QStringList{QStringLiteral("form 114")});
}

// singleShot(0) runs once exec() has started its event loop. The Return hot key closes the dialog
// with the button's modal result and does not emit clicked.
TEST(BitButton, HotKeyEndsTheDialogWithItsResultWithoutRunningTheClick)
{
    QDialog dialog;
    new Tx11Form(&dialog);
    auto *ok = new Tx11BitBtn(&dialog);
    ok->setModalResult(mrOk);
    ok->setHotKey(VirtualKey::Return);
    auto *edit = new QLineEdit(&dialog);
    bool clicked = false;
    QObject::connect(ok, &QAbstractButton::clicked, [&] { clicked = true; });
    QTimer::singleShot(0, &dialog, [&] {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), mrOk);
    EXPECT_FALSE(clicked);
}

// A mouse click sets the dialog result before the clicked handlers run. Resetting it to mrNone in
// the first click keeps the dialog open, and the second click then closes it with mrOk.
TEST(BitButton, ClickHandlerCanKeepTheDialogOpen)
{
    QDialog dialog;
    new Tx11Form(&dialog);
    auto *ok = new Tx11BitBtn(&dialog);
    ok->setModalResult(mrOk);
    int clicks = 0;
    QObject::connect(ok, &QAbstractButton::clicked, [&] {
        EXPECT_EQ(dialog.result(), mrOk);
        if (++clicks == 1)
            dialog.setResult(mrNone);
    });
    bool openAfterFirst = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterFirst = dialog.isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), mrOk);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(clicks, 2);
}

// QDialog normally closes on Escape. With the component present, Esc and Return go to the chain
// instead, and with no buttons here the dialog stays open until done() is called.
TEST(BitButton, DialogWithTheComponentLeavesEscAndEnterToTheChain)
{
    QDialog dialog;
    new Tx11Form(&dialog);
    auto *edit = new QLineEdit(&dialog);
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        dialog.done(mrCancel);
    });
    EXPECT_EQ(dialog.exec(), mrCancel);
    EXPECT_TRUE(stillOpen);
}

// Each key's text also becomes the tooltip of a button without hints. Once both hints are set, the
// tooltip follows the form's layout direction: the English hint for left-to-right, the Arabic hint
// for right-to-left.
TEST(Buttons, HintsShowTheLanguagesHintOrTheHotKey)
{
    const struct {
        TShortCut key;
        const char *text;
    } keys[] = {
        {0, ""},           {13, "Enter"},          {27, "Esc"},         {114, "F3"},     {123, "F12"},
        {19, "Pause"},     {16466, "Ctrl+R"},      {16467, "Ctrl+S"},   {32886, "Alt+F7"}, {0x2000 | 46, "Shift+Del"},
    };
    for (const auto &k : keys) {
        EXPECT_EQ(ShortCutToText(k.key), QString::fromLatin1(k.text)) << k.key;
        Tx11SpeedButton button;
        button.setHotKey(k.key);
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(k.text)) << k.key;
    }

    QWidget form;
    auto *cancel = new Tx11BitBtn(&form);
    cancel->setHint_a(QStringLiteral("إلغاء"));
    cancel->setHint_e(QStringLiteral("Escape"));
    cancel->setHotKey(VirtualKey::Escape);
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("Escape"));
    form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("إلغاء"));
}

// A button with a popup menu opens the menu instead of emitting clicked. The menu aligns with the
// button's left edge, or with its right edge under right-to-left.
TEST(Buttons, MenuOpensUnderTheButtonInsteadOfTheClick)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget form;
        form.setLayoutDirection(direction);
        form.resize(400, 200);
        auto *button = new Tx11SpeedButton(&form);
        button->setGeometry(150, 50, 80, 24);
        QMenu menu;
        menu.addAction(QStringLiteral("A rather long command"));
        button->setPopupMenu(&menu);
        bool clicked = false;
        QObject::connect(button, &QAbstractButton::clicked, [&] { clicked = true; });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(menu.isVisible());
        EXPECT_FALSE(clicked);
        const QRect underButton(button->mapToGlobal(QPoint(0, 0)), button->size());
        // QRect::bottom() is the button's last pixel row, so the menu's top edge sits on that row.
        EXPECT_EQ(menu.geometry().top(), underButton.bottom());
        if (direction == Qt::RightToLeft)
            EXPECT_EQ(menu.geometry().right(), underButton.right());
        else
            EXPECT_EQ(menu.geometry().left(), underButton.left());
        menu.close();
    }
}

} // namespace
