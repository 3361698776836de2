#pragma once

#include "foundation/controls/BiDiPair.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/HotKeys.h"
#include "foundation/controls/ShortCut.h"
#include "foundation/uiutils/Guard.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

// Pops the menu up under the control: its left edge under the control's left edge, or in
// right-to-left its right edge under the control's right edge.
void PopupMenuBelow(QWidget *control, QMenu *menu);

// What the three bilingual buttons share: caption, font and hint pairs, a hot key that
// clicks the button from anywhere on its form (see HotKeyControl), and a menu that a click
// opens under the button instead of acting. A mouse or keyboard click goes through Click(),
// as the hot key does.
template <class Button>
class Tx11Button : public Button, public HotKeyControl, public BiDiCaptioned
{
public:
    explicit Tx11Button(QWidget *parent)
        : Button(parent),
          BiDiCaptioned(this, {[this](const QString &caption) { this->setText(caption); },
                               [this](const QFont &font) { this->setFont(font); },
                               [this](const QString &hint) { this->setToolTip(hint); }})
    {
    }

    const QString &Hint_a() const { return m_pair.Hint_a(); }
    const QString &Hint_e() const { return m_pair.Hint_e(); }
    void setHint_a(const QString &hint) { m_pair.setHint_a(hint); }
    void setHint_e(const QString &hint) { m_pair.setHint_e(hint); }

    TShortCut HotKey() const { return m_hotKey; }
    // A button without a hint shows its key as its hint.
    void setHotKey(TShortCut key)
    {
        m_hotKey = key;
        if (this->toolTip().trimmed().isEmpty())
            this->setToolTip(ShortCutToText(key));
    }

    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // The button's action, by mouse, keyboard or hot key.
    virtual void Click()
    {
        if (m_popupMenu)
            PopupMenuBelow(this, m_popupMenu);
        else
            this->click();
    }

    bool HotKeyDown(TShortCut key) override
    {
        if (m_hotKey == 0 || key != m_hotKey || !this->isEnabled())
            return false;
        HotKeyClick();
        return true;
    }

protected:
    virtual void HotKeyClick() { Click(); }

    void changeEvent(QEvent *event) override
    {
        Button::changeEvent(event);
        m_pair.handleChange(event);
    }

    // The base class would click by itself; the click is ours, so it is taken away from it by
    // lifting the button first.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && this->isDown() && this->hitButton(event->position().toPoint())) {
            this->setDown(false);
            Button::mouseReleaseEvent(event);
            event->accept();
            Guarded([this] { Click(); });
            return;
        }
        Button::mouseReleaseEvent(event);
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && this->isDown()) {
            this->setDown(false);
            Button::keyReleaseEvent(event);
            event->accept();
            Guarded([this] { Click(); });
            return;
        }
        Button::keyReleaseEvent(event);
    }

private:
    TShortCut m_hotKey = 0;
    QPointer<QMenu> m_popupMenu;
};

// The tool-bar button of the screens. It takes no focus, so a click first takes the focus
// off the focused control of its form: a data edit being typed in then posts its text
// before the button acts.
class Tx11SpeedButton : public Tx11Button<QToolButton>
{
    Q_OBJECT

public:
    explicit Tx11SpeedButton(QWidget *parent = nullptr);

    void Click() override;

protected:
    // The form itself takes the focus, so that the keys typed next still reach its hot-key
    // chain.
    void TakeFocusOffControl();
};

// The OK and Cancel button of the dialogs. With a modal result, a click sets the dialog's
// result before the button's click handlers run, and the dialog ends with it unless a handler
// set the result back to mrNone; its hot key ends the dialog without running them. The glyph
// moves to the other side in right-to-left by itself.
class Tx11BitBtn : public Tx11Button<QPushButton>
{
    Q_OBJECT

public:
    explicit Tx11BitBtn(QWidget *parent = nullptr);

    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    void Click() override;

protected:
    void HotKeyClick() override;

private:
    QDialog *ownerDialog() const;

    int m_modalResult = 0;
};

// A flat button that shows one icon while enabled and another while disabled.
class Tx11IconButton : public Tx11Button<QToolButton>
{
    Q_OBJECT

public:
    explicit Tx11IconButton(QWidget *parent = nullptr);

    const QIcon &IconEnabled() const { return m_iconEnabled; }
    const QIcon &IconDisabled() const { return m_iconDisabled; }
    void setIconEnabled(const QIcon &icon);
    void setIconDisabled(const QIcon &icon);

private:
    void combineIcons();

    QIcon m_iconEnabled;
    QIcon m_iconDisabled;
};
