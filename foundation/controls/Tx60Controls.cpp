/*
 * Supplies the text that the second-generation controls return as About.
 */
#include "foundation/controls/Tx60Controls.h"

QString Tx60About()
{
    return QStringLiteral("Tx60 Controls 6.0 (2013-10-21)");
}
