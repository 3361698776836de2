/*
 * Implements the Open Forms window and two free functions: one opens that window, the other tiles
 * the main window's screens. The window is a separate top-level window holding one check box per
 * row of the static Lists table. Each box is enabled only if the main window can run the box's
 * command, and checking it fires that command through the main window. The Tx11Form helper's
 * before-open hook checks the Open permission again. Closing the window tiles the visible screens
 * into columns before the window closes.
 */
#include "client/app/OpenForms.h"

#include "client/app/ClientMainForm.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// OpenFormsName is both the window's objectName and the name ActivateFormIfOpen looks for, and
// that match is what keeps the window to one instance. OpenFormsKey is the key checked before
// opening, both in OpenOpenFormsList and in the before-open hook.
const QString OpenFormsKey = ScreenKeys::OpenForms_List;
const QString OpenFormsName = QStringLiteral("OpenFormsList");
// Minimum size in pixels. The width grows past 226 when the title needs more room; the height
// stays fixed.
constexpr int OpenFormsWidth = 226;
constexpr int OpenFormsHeight = 350;

// One check box: its objectName, its two captions and the main window control it triggers. A row
// with shown false still gets a box and its permission check, but the box is hidden.
struct ListBox
{
    const char *name;
    const char *arabic;
    const char *english;
    const char *command; // the main window's control that opens the list
    bool shown;
};

// Boxes are laid out top to bottom in this order. Each command must name a control that the main
// window's command list knows.
constexpr ListBox Lists[] = {
    {"cbOrders", "استلام الطلبات", "Orders List", "mActions", true},
    {"cbApproval", "مراقبة الجودة", "Approval Orders ", "btnJobOrder", true},
    {"cbModel", "معمل الجبس", "Model Orders", "btnModelOrders", true},
    {"cbMetal", "معمل المعدن", "Metal Orders", "btnMetalOrders", true},
    {"cbWax", "معمل الشمع 1", "Wax 1 Orders", "btnWaxing1Orders", true},
    {"cbCADCAM", "معمل الكاد/كام", "CAD/CAM Orders", "btnCADCAMOrders", true},
    {"cbEmpress1", "معمل الإمبريس 1", "Empress 1 Orders", "btnEmpress1Orders", true},
    {"cbEmpress2", "معمل الإكريليك", "Empress 2 Orders", "btnEmpress2Orders", true},
    {"cbCeramic1", "معمل الخزف 1", "Ceramic 1 Orders", "btnCeramicOrders", true},
    {"cbHolded", "الطلبات المعلقة", "Holded Orders", "btnHoldedOrders", true},
    {"cbDelivery", "تسليم الطلبات", "Delivery Orders", "btnDeliveryOrders", true},
    {"cbWax2", "معمل الشمع 2", "Wax 2 Orders", "btnWaxing2Orders", false},
    {"cbCeramic2", "معمل الخزف 2", "Ceramic 2 Orders", "btnCeramic2Orders", false},
};

} // namespace

// Qt::Window makes this a top-level window even though it has an owner, so it stays outside the
// screens area.
TOpenForms::TOpenForms(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(OpenFormsName);
    Fx = new Tx11Form(this);
    Fx->setCaption_a(QStringLiteral("فتح شاشات البرنامج"));
    Fx->setCaption_e(QStringLiteral("Open Forms List"));
    Fx->setOptions(FoAutoCenter | FoSavePosition | FoAutoFree);
    Fx->setBeforeOpen([this](QObject *, bool &cancel) { FxBeforeOpen(cancel); });

    auto *layout = new QVBoxLayout(this);
    // May be null; in that case the expression below disables every box.
    TClientMainForm *main = ClientMainForm();
    for (const ListBox &list : Lists) {
        auto *box = new Tx11CheckBox(this);
        box->setObjectName(QString::fromLatin1(list.name));
        box->setCaption_a(QString::fromUtf8(list.arabic));
        box->setCaption_e(QString::fromUtf8(list.english));
        const QString command = QString::fromLatin1(list.command);
        box->setEnabled(main && main->CanRun(command));
        box->setVisible(list.shown);
        // The lambda also runs on unchecking, but only a check runs the command. The main window
        // is looked up again at click time instead of being captured.
        ConnectGuarded(box, &Tx11CheckBox::clicked, this, [box, command] {
            if (box->Checked() && ClientMainForm())
                ClientMainForm()->RunCommand(command);
        });
        layout->addWidget(box);
    }
    layout->addStretch();
    // Escape also triggers Close.
    auto *btnClose = DialogButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"), VirtualKey::Escape);
    ConnectGuarded(btnClose, &QAbstractButton::clicked, this, [this] { btnCloseClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Wide enough for the title bar to show the title whole in either language.
    setFixedSize(std::max(OpenFormsWidth, TitleBarWidth(*this, BiDiText(Fx->Caption_e(), Fx->Caption_a()))),
                 OpenFormsHeight);
}

void TOpenForms::FxBeforeOpen(bool &cancel)
{
    try {
        // Any std::exception from the permission lookup is shown and treated as a refusal, so the
        // window does not open on error.
        cancel = !HasPermission(OpenFormsKey, QStringLiteral("Open"));
    } catch (const std::exception &error) {
        ShowError(objectName() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        cancel = true;
    }
}

void TOpenForms::btnCloseClick()
{
    // Tiles the main window's screens before closing, so lists opened from here end up side by
    // side.
    if (TClientMainForm *main = ClientMainForm())
        TileScreensVertically(main->screensArea());
    close();
}

void OpenOpenFormsList()
{
    // The permission check comes before the search for an open instance, so a refused user cannot
    // bring an existing window forward either.
    if (!HasPermission(OpenFormsKey, QStringLiteral("Open")))
        return;
    if (ActivateFormIfOpen(OpenFormsName))
        return;
    // A window of its own that the main window takes with it at the end.
    auto *window = new TOpenForms(ClientMainForm());
    window->show();
}

void TileScreensVertically(QMdiArea *area)
{
    if (!area)
        return;
    QList<QMdiSubWindow *> screens;
    // Creation order fixes the sequence of columns. Hidden and minimised screens get no column.
    for (QMdiSubWindow *screen : area->subWindowList(QMdiArea::CreationOrder)) {
        if (screen->isVisible() && !screen->isMinimized())
            screens.append(screen);
    }
    if (screens.isEmpty())
        return;
    const QRect space = area->viewport()->rect();
    const int count = int(screens.size());
    // Integer division. For a 1000-pixel viewport and 3 screens, width is 333; the columns start
    // at 0, 333 and 666, and the last one is 1000 - 666 = 334 wide.
    const int width = space.width() / count;
    const bool mirrored = area->layoutDirection() == Qt::RightToLeft;
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow *screen = screens.at(index);
        // A maximised screen is restored to normal before it is placed; minimised ones were
        // already filtered out above.
        if (screen->isMaximized() || screen->isMinimized())
            screen->showNormal();
        // In right-to-left, index 0 takes the last column, which is the rightmost.
        const int column = mirrored ? count - 1 - index : index;
        const int left = column * width;
        // The last column takes what the division left over.
        const int columnWidth = column == count - 1 ? space.width() - left : width;
        screen->setGeometry(left, 0, columnWidth, space.height());
    }
}
