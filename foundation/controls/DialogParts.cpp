/*
 * Builds the shared parts of small captionless dialogs: draggable caption panels, bilingual
 * buttons and labels, and rows of buttons. LayOutOkCancelDialog ties them together by stacking a
 * caption panel, the caller's body layout and an Ok and Cancel row on the dialog. Every builder
 * sets the object name and both captions before it returns the control.
 */
#include "foundation/controls/DialogParts.h"

#include "foundation/uiutils/Guard.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

// Beside its title the window manager's title bar holds the window's icon and three buttons.
constexpr int TitleBarButtonsWidth = 110;

// Setting the panel movable is what lets both caption panels move their window when dragged.
Tx11Panel *MovableCaption(QWidget *parent, const QString &name, const QString &arabic, const QString &english)
{
    auto *panel = new Tx11Panel(parent);
    panel->setObjectName(name);
    panel->setCaption_a(arabic);
    panel->setCaption_e(english);
    panel->setMovable(true);
    return panel;
}

} // namespace

Tx11Panel *DialogCaptionPanel(QWidget *dialog, const QString &arabic, const QString &english, int height, int boldPointSize)
{
    auto *panel = MovableCaption(dialog, QStringLiteral("FormCap"), arabic, english);
    panel->setFixedHeight(height);
    // A zero or negative size leaves the panel's own font.
    if (boldPointSize > 0) {
        QFont bold = panel->font();
        bold.setBold(true);
        bold.setPointSize(boldPointSize);
        // Both language fonts are set, so the bold face survives a switch of language.
        panel->setFont_a(bold);
        panel->setFont_e(bold);
    }
    return panel;
}

Tx11Panel *GradientCaptionPanel(QWidget *form, const QString &arabic, const QString &english)
{
    auto *panel = MovableCaption(form, QStringLiteral("pnlCaption"), arabic, english);
    panel->setGradFill(true);
    panel->setColorFrom(0x00804000);
    panel->setColorTo(0x00F0C090);
    panel->setMinimumHeight(28);
    return panel;
}

Tx11BitBtn *BilingualButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                            TShortCut hotKey, int modalResult)
{
    auto *button = new Tx11BitBtn(parent);
    button->setObjectName(name);
    button->setCaption_a(arabic);
    button->setCaption_e(english);
    button->setHotKey(hotKey);
    button->setModalResult(modalResult);
    return button;
}

Tx11BitBtn *DialogButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                         TShortCut hotKey, int modalResult)
{
    Tx11BitBtn *button = BilingualButton(parent, name, arabic, english, hotKey, modalResult);
    // Only a minimum is set, so a longer caption can still widen the button.
    button->setMinimumSize(80, 30);
    return button;
}

Tx11Label *FieldLabel(QWidget *parent, const QString &arabic, const QString &english)
{
    auto *label = new Tx11Label(parent);
    label->setCaption_a(arabic);
    label->setCaption_e(english);
    label->setTransparent(true);
    label->setMinimumWidth(90);
    return label;
}

Tx11Label *ControlCaption(QWidget *parent, const QString &arabic, const QString &english, QWidget *control)
{
    auto *label = new Tx11Label(parent);
    label->setCaption_a(arabic);
    label->setCaption_e(english);
    // With a null control the label gets no focus control.
    if (control)
        label->setFocusControl(control);
    return label;
}

QHBoxLayout *DialogButtonRow(std::initializer_list<QWidget *> buttons)
{
    // No leading widgets are passed, so the stretch pushes every button to the row's trailing end.
    QHBoxLayout *row = ToolButtonRow({}, buttons);
    // The size grip sits in the trailing bottom corner; a button under it could not be clicked there.
    const QWidget *dialog = buttons.size() > 0 ? (*buttons.begin())->parentWidget() : nullptr;
    // The grip is searched for only among the direct children of the first button's parent. An
    // empty list or a missing grip adds no spacing; otherwise the spacing is as wide as the grip's
    // size hint.
    if (const auto *grip = dialog ? dialog->findChild<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        row->addSpacing(grip->sizeHint().width());
    return row;
}

void LayOutOkCancelDialog(QWidget *dialog, const QString &arabic, const QString &english, QLayout *body,
                          std::function<void(QObject *button)> onClick)
{
    auto *ok = DialogButton(dialog, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"));
    auto *cancel = DialogButton(dialog, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"));
    // The buttons are given no modal result, so only onClick decides what a click does. Each
    // lambda captures its own button, so onClick learns which one was pressed.
    for (Tx11BitBtn *button : {ok, cancel})
        ConnectGuarded(button, &QPushButton::clicked, dialog, [onClick, button] { onClick(button); });

    // Passing the dialog installs this layout as the dialog's own.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(DialogCaptionPanel(dialog, arabic, english, 34));
    layout->addLayout(body);
    layout->addLayout(DialogButtonRow({ok, cancel}));
}

QHBoxLayout *ToolButtonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : leading)
        row->addWidget(button);
    // The stretch is always added, even when both lists are empty.
    row->addStretch();
    for (QWidget *button : trailing)
        row->addWidget(button);
    return row;
}

// The title is measured in a bold face, as window managers write titles. Their title font is their
// own, and it may write a title, an Arabic one above all, up to half as wide again as the
// program's font measures it.
int TitleBarWidth(const QWidget &window, const QString &title)
{
    QFont bold = window.font();
    bold.setBold(true);
    // The multiplication comes before the integer division so that less is lost to rounding. A
    // title measuring 200 pixels gives 200 * 3 / 2 + 110 = 410.
    return QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + TitleBarButtonsWidth;
}
