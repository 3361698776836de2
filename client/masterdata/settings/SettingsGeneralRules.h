#pragma once

#include "foundation/utils/AmountEntry.h"

#include <QString>
#include <QStringList>

// The rules of the general settings screen, without widgets.

// The number boxes take up to this many digits, so at most 9999.
inline constexpr int NumberBoxDigits = 4;
// The pattern of what a number box accepts: digits only, up to NumberBoxDigits of them.
QString NumberBoxPattern();
// A number box's value: its digits as a number; blank (or anything that is not digits only) is 0.
int NumberBoxValue(const QString &text);

// The early-delivery cost is money: up to NumberBoxDigits whole units and the books' decimals.
inline constexpr AmountFormat CostBoxFormat{.wholeDigits = NumberBoxDigits, .signedAmount = false};

// The position to select in a printer list for a stored position: the same position while
// the list has it, else -1 (nothing selected; printing then goes to the system's default).
int PrinterSelection(int storedPosition, const QStringList &printers);

// The chosen folder as the photos path is stored: forward slashes and a trailing "/".
QString PhotosPathText(const QString &chosenFolder);
// Creates the patients' photo folders (PatientPhotoFolders) below the path where they are
// missing. Throws AppError naming the folder that could not be made.
void CreatePhotoFolders(const QString &photosPath);

// The picture that the main window shows: the stored file while it exists, else the default.
QString DesktopBackgroundFile(const QString &stored, const QString &defaultFile);
