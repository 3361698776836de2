/*
 * Builds the bilingual pieces of the client's small dialogs. Each factory makes one widget with
 * its Arabic and English captions already set and parents it to the given widget. The caller
 * places it.
 */
#include "client/core/app/DialogParts.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"

Tx11Panel *DialogCaptionPanel(QWidget *dialog, const char *arabic, const char *english)
{
    auto *panel = new Tx11Panel(dialog);
    panel->setObjectName(QStringLiteral("FormCap"));
    panel->setFixedHeight(30);
    panel->setCaption_a(QString::fromUtf8(arabic));
    panel->setCaption_e(QString::fromUtf8(english));
    // Both languages get the same bold 10-point copy of the panel's current font.
    QFont bold = panel->font();
    bold.setBold(true);
    bold.setPointSize(10);
    panel->setFont_a(bold);
    panel->setFont_e(bold);
    panel->setMovable(true);
    return panel;
}

Tx11BitBtn *DialogButton(QWidget *parent, const char *name, const char *arabic, const char *english,
                         TShortCut hotKey, int modalResult)
{
    auto *button = new Tx11BitBtn(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption_a(QString::fromUtf8(arabic));
    button->setCaption_e(QString::fromUtf8(english));
    button->setHotKey(hotKey);
    button->setModalResult(modalResult);
    // With auto-default off, focus does not make the button the dialog's default, so Enter does
    // not press it just because it has focus.
    button->setAutoDefault(false);
    button->setMinimumSize(80, 30);
    return button;
}

Tx11Label *FieldLabel(QWidget *parent, const char *arabic, const char *english)
{
    auto *label = new Tx11Label(parent);
    label->setCaption_a(QString::fromUtf8(arabic));
    label->setCaption_e(QString::fromUtf8(english));
    label->setTransparent(true);
    label->setMinimumWidth(90);
    return label;
}
