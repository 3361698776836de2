/*
 * Installs the font substitutions and the default application font. Each listed Windows family
 * falls back to DejaVu Sans and then Noto Sans Arabic.
 */
#include "foundation/controls/FontSubstitutes.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

void InstallDesktopFonts()
{
    const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic")};
    // Arial Narrow tries the condensed face first and then the same fallbacks as the others.
    const QStringList narrow = QStringList{QStringLiteral("DejaVu Sans Condensed")} + sans;
    for (const char *family : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Segoe UI"})
        QFont::insertSubstitutions(QString::fromLatin1(family), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), narrow);
    // Because this is set before any window exists, every widget inherits it unless it sets a font
    // of its own.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
}
