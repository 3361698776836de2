#pragma once

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/WinColor.h"

// The second generation's owner-drawn push button (the login dialog's OK and Cancel): a face,
// caption and hover colour of its own, bilingual captions, a hot key that clicks it from
// anywhere on its form, and an optional menu that a click drops below it. Its hint is a plain
// one (the hot key's name unless set), kept across switches of language.
class Tx60ColorButton : public Tx11Button<QPushButton>
{
    Q_OBJECT

public:
    explicit Tx60ColorButton(QWidget *parent = nullptr);

    QString About() const;

    WinColor::Value BackColor() const { return m_backColor; }
    void setBackColor(WinColor::Value color);
    WinColor::Value ForeColor() const { return m_foreColor; }
    void setForeColor(WinColor::Value color);
    WinColor::Value HoverColor() const { return m_hoverColor; }
    void setHoverColor(WinColor::Value color);

    // Kept for forms that place their controls by coordinates.
    bool ChangeAnchors() const { return m_changeAnchors; }
    void setChangeAnchors(bool change) { m_changeAnchors = change; }
    // A control kept for the form's use; cleared when it is destroyed.
    QWidget *FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control) { m_focusControl = control; }

    // Takes the focus off the focused control first, so that an edit being typed in finishes.
    void Click() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    WinColor::Value m_backColor;
    WinColor::Value m_foreColor;
    WinColor::Value m_hoverColor;
    WinColor::Value m_colorBeforeHover;
    bool m_changeAnchors = false;
    QPointer<QWidget> m_focusControl;
};
