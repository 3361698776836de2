#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

// The single values that a screen's rules ask of the database: the one door through which
// rules reach it, so that a test answers them with a fake and no server. The criteria is the
// inside of a WHERE clause, built with the quoting of SqlText.h. The client's implementation
// (RemoteLookups in RemoteData.h) asks the server; its errors reach the caller as exceptions.
class ScreenLookups
{
public:
    virtual ~ScreenLookups();

    // The number of rows of the table that meet the criteria.
    virtual int DCount(const QString &table, const QString &criteria) = 0;
    // The field of the first row that meets the criteria, as text; "0" when none does.
    virtual QVariant DLookup(const QString &table, const QString &field, const QString &criteria) = 0;
    // The key after the largest value of the field among the rows that meet the criteria (a
    // blank criteria: all rows), 1 when there is none; the criteria travels as letter pairs,
    // so it is ASCII text.
    virtual QVariant GetNextID(const QString &table, const QString &field, const QString &criteria) = 0;
    // The exact sum of the money field over the rows that meet the criteria; 0 for none.
    virtual Money DSum(const QString &table, const QString &field, const QString &criteria) = 0;
};

// The looked-up field as a screen shows it: the lookup's "0" for no row or no value shows
// nothing.
QString ShownLookup(ScreenLookups &lookups, const QString &table, const QString &field, const QString &criteria);
