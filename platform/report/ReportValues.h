#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

class DataSet;

// The values a report is laid out with: its variables and the datasets its bands and texts
// read, both found by name without regard to letter case. A variable's value is a literal: it
// prints as it is and is never evaluated.
class ReportValues
{
public:
    // Sets the variable, creating it when it is missing.
    void setVariable(const QString &name, const QVariant &value);
    // Null when there is no such variable.
    const QVariant *variable(const QString &name) const;
    void clearVariables() { m_variables.clear(); }

    // A null dataset removes the name.
    void setDataSet(const QString &name, DataSet *dataSet);
    // Null when none was given under that name, or it was deleted since.
    DataSet *dataSet(const QString &name) const;

private:
    QHash<QString, QVariant> m_variables;
    QHash<QString, QPointer<DataSet>> m_dataSets;
};
