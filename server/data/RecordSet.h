#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The rows a query returned, fetched whole: nothing stays open on the connection.
struct RecordSet {
    QStringList fieldNames;
    QStringList declaredTypes;  // as in CREATE TABLE; empty for expressions
    QList<QVariantList> rows;   // values as ColumnValue gives them

    // The field's position, ignoring letter case; -1 when there is none.
    int fieldIndex(const QString &name) const;
    // Throws AppError for an unknown field name.
    QVariant value(int row, const QString &field) const;
};
