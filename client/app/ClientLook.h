#pragma once

#include <QIcon>
#include <QString>
#include <Qt>

// The client's look beyond its forms: the product's icon on every window, the icon theme of
// the bars and menus, and Qt's own dialogs in the interface's language.

// The icon theme that scripts/install-deps installs; the client uses it where the desktop names
// none, and for names that the desktop's theme lacks.
inline const QString ClientIconTheme = QStringLiteral("Adwaita");

// The product's icon (a tooth on a blue tile), drawn at several sizes.
QIcon ProductIcon();
// Gives every window the product's icon and lets QIcon::fromTheme find the client's icon theme.
void InstallClientLook();
// Loads Qt's Arabic translations (qtbase_ar from Qt's translations folder) for right-to-left and
// removes them for left-to-right. False when they cannot be loaded; Qt's texts stay English.
bool InstallQtTranslations(Qt::LayoutDirection language);
