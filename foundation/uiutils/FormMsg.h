#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The library's one message box: a picture, the word-wrapped text and a bar of buttons, in
// the application's reading direction (right-to-left shows Arabic captions and a bold text).
// The box sizes itself to its text within two thirds of the screen's width and opens centred
// across and a third of the way down. Yes and Ok end it with 1, No and Cancel with 2.
// Child names: "Toolbar", "btnOk", "btnCancel", "btnYes", "btnNo", "P1", "Picture", "Info".
class TT11FormMsg : public QDialog
{
    Q_OBJECT

public:
    enum IconType { IconQuestion = 0, IconError = 1, IconInfo = 2 };
    enum ModalResult { ResultYes = 1, ResultNo = 2 };

    // Any icon type other than the three shows no picture.
    TT11FormMsg(const QString &message, int iconType, QWidget *parent = nullptr);

    // Only Ok, centred and focused.
    void UseOkButton();
    // Yes then No, the pair centred; No is focused unless defaultYes.
    void UseYesNoButtons(bool defaultYes);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(QWidget *bar, const char *name, const QString &caption, int result);
    void sizeTextLabel();

    QPushButton *m_ok = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QLabel *m_info = nullptr;
};
