#pragma once

#include <QTimeEdit>

// The up-down time box of the screens. Typing starts at the hours whenever the box takes the
// focus, a click included: "11:30" typed after a click on the minutes is 11:30, not 00:30. Once
// it has the focus, a click chooses the part under it, as in any time box.
class TimePicker : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimePicker(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The click that gave the focus places the cursor after the focus came: the hours are
    // chosen once it ends.
    bool m_hoursAfterClick = false;
};
