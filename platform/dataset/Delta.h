#pragma once

#include "platform/dataset/DataPacket.h"

// The changes a dataset sends back to its provider, in the order they were first made.
// - an insert carries the new row's values that are not null (the table's defaults fill the rest);
// - a modify carries the row's keys as they were read, and the old and new values of every
//   changed column, so that the resolver finds the row by its keys and can refuse it when
//   another user changed those columns meanwhile;
// - a delete carries the row's keys as they were read.
// When a dataset has no key column, the keys are every column's value as read except blobs.
// Read-only columns travel only as keys.

enum class ChangeKind { Insert, Modify, Delete };

struct FieldValue
{
    QString field;
    QVariant value;

    friend bool operator==(const FieldValue &a, const FieldValue &b)
    {
        return a.field == b.field && SameFieldValue(a.value, b.value);
    }
};

using FieldValues = QList<FieldValue>;

struct RowChange
{
    ChangeKind kind = ChangeKind::Insert;
    FieldValues keys;
    FieldValues oldValues;
    FieldValues newValues;

    friend bool operator==(const RowChange &, const RowChange &) = default;
};

struct Delta
{
    FieldDefs fields;
    QList<RowChange> changes;

    bool isEmpty() const { return changes.isEmpty(); }

    QJsonObject toJsonObject() const;
    QByteArray toJson() const;
    // Throw AppError for anything malformed: unknown fields, values of the wrong type, an
    // insert without values, a modify or delete without keys, a modify without new values.
    static Delta fromJsonObject(const QJsonObject &json);
    static Delta fromJson(const QByteArray &json);
};

// Why one change of a delta was refused; change is its index in the delta.
struct UpdateError
{
    int change = 0;
    QString message;
    int code = 0;

    friend bool operator==(const UpdateError &, const UpdateError &) = default;
};

// The answer to an apply: empty when every change was written.
struct ApplyResult
{
    QList<UpdateError> errors;

    QJsonObject toJsonObject() const;
    static ApplyResult fromJsonObject(const QJsonObject &json);
};
