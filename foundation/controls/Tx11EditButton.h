#pragma once

#include "foundation/controls/ShortCut.h"
#include "foundation/controls/Tx11Edit.h"

class Tx11BitBtn;

// The small bold "..." button inside an edit, which never takes the focus.
Tx11BitBtn *CreateEditButton(QLineEdit *edit);
// Puts the button at the edit's trailing edge (the left one in Arabic) and keeps the text
// clear of it; call again after each resize and change of direction.
void PlaceEditButton(QLineEdit *edit, QWidget *button);
// Fixes the width of an edit with its button to what a whole date "dd / mm / yyyy" needs in the
// edit's font beside the button, whatever font the desktop gives.
void FitEditButtonToDates(QLineEdit *edit);

// A Tx11Edit with a small "..." button inside its trailing edge (the left one in Arabic) that
// opens a picker: a date, a folder, a file. The text never runs under the button.
class Tx11EditButton : public Tx11Edit
{
    Q_OBJECT

public:
    explicit Tx11EditButton(QWidget *parent = nullptr);

    Tx11BitBtn *button() const { return m_button; }

    // The key only names itself in the button's hint (when the button has none); it does not
    // open the picker, and the button never joins the form's hot-key chain.
    TShortCut HotKey() const { return m_hotKey; }
    void setHotKey(TShortCut key);

signals:
    // The button was clicked while the edit is enabled (_OnButtonClick).
    void buttonClicked(Tx11EditButton *sender);

protected:
    // Fires buttonClicked, then gives the edit the focus.
    virtual void ButtonClick();

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Tx11BitBtn *m_button;
    TShortCut m_hotKey = 0;
};
