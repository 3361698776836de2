#pragma once

#include "foundation/utils/DateChecks.h"
#include "foundation/utils/IntDates.h"
#include "platform/core/Money.h"

#include <QHash>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// The checks of an order's inputs that every call writing an order shares (the screens' saves and
// moves), so that an order holds only what its screens offer: whole numbers within their column's
// range and meaning (times of day hhmm; dates by the rule of DateChecks.h), and reference rows (a centre, doctor,
// driver, ...) that exist. Each throws AppError when the value fails, with the refusal in English
// and, on the next line, in Arabic; the caller then writes nothing.

// The patient work order's age edit takes three digits, and the screen offers four lab tests.
inline constexpr int LargestPatientAge = 999;
inline constexpr int LabTestsPerOrder = 4;

// What a value is, in both languages, as a refusal names it ("the patient's age").
struct OrderInputName {
    QString english;
    QString arabic;
};

// Throws the refusal: the English text and, on the next line, the Arabic one.
[[noreturn]] void RefuseOrderInput(const QString &english, const QString &arabic);

// A whole number from low to high, both included.
void RequireWholeNumber(const OrderInputName &name, qint64 value, qint64 low, qint64 high);

// A time of day hhmm (IsTimeOfDay).
void RequireTimeOfDay(const OrderInputName &name, qint64 hhmm);

// The stamp of an order's dated step of that type: a time of day and a date.
void RequireStepStamp(int transType, qint64 hhmm, qint64 yyyymmdd);

// A row of a reference table that an order names by its key: the table and key column are the
// schema's, never a client's text. 0 stands for none where the order may name none.
enum class RowNeed { Required, Optional };
struct ReferenceTable {
    const char *table;
    const char *key;
    OrderInputName name; // "the centre"
};
void RequireReferenceRow(db::Connection &connection, const ReferenceTable &reference, qint64 id, RowNeed need);

// The reference rows that orders name.
const ReferenceTable &CentreReference();
const ReferenceTable &DoctorReference();
const ReferenceTable &DriverReference();
const ReferenceTable &GenderReference();
const ReferenceTable &ReturnTypeReference();
const ReferenceTable &LabTestTypeReference();
// The columns of a tooth's row that a save may write by name, each with the reference row its
// number names, or none for the three marks, which are 0 or 1.
const QHash<QString, std::optional<ReferenceTable>> &ToothValueColumns();

void RequireCentre(db::Connection &connection, qint64 id, RowNeed need);
void RequireDoctor(db::Connection &connection, qint64 id, RowNeed need);
void RequireDriver(db::Connection &connection, qint64 id, RowNeed need);

// A count or weight of the order's entries (gum, shoulder, gold): an amount from 0 to
// LargestAmount, as the books take one that a person enters.
void RequireOrderCount(Money amount, const QString &column);
// The refusal of a count that is no amount at all (a text such as "nan", a number past the
// money type), shown as it came.
[[noreturn]] void RefuseOrderCount(const QString &column, const QString &shown);
