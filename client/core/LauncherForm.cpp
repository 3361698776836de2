/*
 * Builds a launcher screen: a Close button bound to Esc, then a grid of large buttons that each
 * open another screen. The design row supplies captions, hot keys, openers, column count and
 * window size. OpenLauncher checks the design's "Open" right, may bring an already open launcher
 * forward, and otherwise shows a new one and fixes its window size. FormBeforeOpen repeats the
 * right check when the form opens.
 */
#include "client/core/LauncherForm.h"

#include "client/core/ScreenParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>

TLauncherForm::TLauncherForm(const LauncherDesign &design, QWidget *parent)
    : TScreenForm(design.screen, parent), m_permissionKey(design.permissionKey)
{
    const int columns = design.columns;
    // Its buttons never take the focus: the form takes it, so that Esc reaches Close.
    setFocusPolicy(Qt::StrongFocus);
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    ConnectGuarded(btnClose, &QAbstractButton::clicked, this, [this] { close(); });
    auto *topBar = new QHBoxLayout;
    topBar->addWidget(btnClose);
    topBar->addStretch();
    Column()->addLayout(topBar);

    auto *grid = new QGridLayout;
    int index = 0;
    for (const LauncherButton &screen : design.buttons) {
        Tx11SpeedButton *button = SpeedButton(this, QString::fromLatin1(screen.name), QString::fromUtf8(screen.arabic),
                                              QString::fromUtf8(screen.english), screen.hotKey);
        // The opener is connected before the hidden check, so a hidden button still runs its
        // screen when its hot key is pressed.
        if (screen.open)
            ConnectGuarded(button, &QAbstractButton::clicked, this, [open = screen.open] { open(); });
        if (screen.hidden) {
            button->hide();
            continue;
        }
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The index counts visible buttons only; with 3 columns the fifth visible button (index 4)
        // goes to row 1, column 1.
        grid->addWidget(button, index / columns, index % columns);
        m_listButtons.append(button);
        ++index;
    }
    // Equal stretch on every column gives all buttons one width.
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
    Column()->addLayout(grid, 1);
}

void TLauncherForm::FormBeforeOpen()
{
    // Without the right the opening is aborted.
    if (!HasPermission(m_permissionKey, QStringLiteral("Open")))
        Abort();
}

void OpenLauncher(const LauncherDesign &design)
{
    // The right is checked first, so without it no open launcher is brought forward either.
    if (!HasPermission(design.permissionKey, QStringLiteral("Open"))
        || (design.bringsForward && ActivateFormIfOpen(design.screen.name)))
        return;
    auto *launcher = new TLauncherForm(design);
    launcher->resize(design.frameSize);
    ShowScreen(launcher);
    // The size holds for the whole window: the screen's frame when it has one, else the form.
    QWidget *window = qobject_cast<QMdiSubWindow *>(launcher->parentWidget());
    if (!window)
        window = launcher;
    // Fixed only after ShowScreen, since only then does the launcher have its frame as a parent.
    window->setFixedSize(design.frameSize);
}
