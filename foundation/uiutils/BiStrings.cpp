/*
 * Keeps numbered English and Arabic message pairs in a vector sorted by ID, so Add and IndexOf
 * find places with binary search. Add rejects pairs written Arabic first and inserts new numbers
 * in order. For a number already present it follows the chosen replace action, and sortById
 * restores order after RaNewID changes a number. GetBiString picks the language from the
 * application's layout direction.
 */
#include "foundation/uiutils/BiStrings.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/uiutils/SystemBoxes.h"

#include <QGuiApplication>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Comparator for std::lower_bound: it finds the first item whose ID is not below the one sought.
bool lessById(const TxBilingualItem &item, qint32 id)
{
    return item.ID < id;
}

} // namespace

void TxBiStrings::Add(qint32 id, const QString &english, const QString &arabic, TxBiStrReplaceActions action)
{
    // Example: English text with an Arabic letter beside an Arabic text with none throws before
    // anything changes.
    if (HasArabicLetter(english) && !HasArabicLetter(arabic))
        throw std::logic_error(
            QStringLiteral("Message %1 is written Arabic first: \"%2\"").arg(id).arg(english).toStdString());
    const auto place = std::lower_bound(FItems.begin(), FItems.end(), id, lessById);
    if (place == FItems.end() || place->ID != id) {
        FItems.insert(place, TxBilingualItem{id, english, arabic});
        return;
    }
    switch (action) {
    case RaNothing:
        break;
    case RaAbort:
        return;
    case RaError:
        ShowErrorAbort(QStringLiteral("TxBiStrings.Add\r\nItem ID already exists."));
    case RaConfirm:
        if (!SelectYes(QStringLiteral("TxBiStrings.Add\r\nItem ID already exists. Do you want to replace existing item?")))
            return;
        break;
    // With IDs {3, 7}, adding 3 turns the old entry into 8 with the new texts, leaving {7, 8}
    // after sorting.
    case RaNewID:
        place->ID = NewID();
        break;
    }
    place->StrArabic = arabic;
    place->StrEnglish = english;
    sortById();
}

void TxBiStrings::Delete(qint32 id)
{
    const int index = IndexOf(id);
    if (index < 0)
        ShowErrorAbort(QStringLiteral("Item (@) does not exist.").replace(QLatin1Char('@'), QString::number(id)));
    FItems.remove(index);
}

// Adding through Add keeps the order and rejects swapped pairs, as single calls do.
void TxBiStrings::SetItems(std::initializer_list<TxBilingualItem> items)
{
    FItems.clear();
    for (const TxBilingualItem &item : items)
        Add(item.ID, item.StrEnglish, item.StrArabic, RaAbort);
}

// Returns a copy, so changing it does not touch the table.
TxBilingualItem TxBiStrings::GetBilingualItem(int index) const
{
    if (index < 0 || index >= Count())
        ShowErrorAbort(QStringLiteral("TxBiStrings.GetBilingualItem: item index out of range."));
    return FItems.at(index);
}

int TxBiStrings::IndexOf(qint32 id) const
{
    const auto place = std::lower_bound(FItems.begin(), FItems.end(), id, lessById);
    return place != FItems.end() && place->ID == id ? static_cast<int>(place - FItems.begin()) : -1;
}

// Depends on the application-wide direction, not on any one widget's.
QString TxBiStrings::GetBiString(qint32 id) const
{
    const int index = IndexOf(id);
    if (index < 0)
        ShowErrorAbort(QStringLiteral("The item (%1) does not exist.").arg(id));
    const TxBilingualItem &item = FItems.at(index);
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? item.StrArabic : item.StrEnglish;
}

// {1, 2, 5} gives 6, and a largest ID of -3 gives 1. When the largest is the qint32 maximum, the
// sorted scan counts up from 1 through the IDs present: {1, 2, 4, max} gives 3.
qint32 TxBiStrings::NewID() const
{
    if (FItems.isEmpty())
        return 1;
    const qint32 largest = FItems.last().ID;
    if (largest < std::numeric_limits<qint32>::max())
        return std::max(largest + 1, 1);
    // Nothing lies above the largest number: the lowest free positive number serves instead.
    qint32 candidate = 1;
    for (const TxBilingualItem &item : FItems) {
        if (item.ID > candidate)
            break;
        if (item.ID == candidate)
            ++candidate;
    }
    return candidate;
}

void TxBiStrings::sortById()
{
    std::sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) { return a.ID < b.ID; });
}
