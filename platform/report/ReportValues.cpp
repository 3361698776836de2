/*
 * Keys of both tables are case-folded on the way in and out, so Total and TOTAL name one entry; a
 * dataset is held by QPointer, so once it is deleted the lookup yields null.
 */
#include "platform/report/ReportValues.h"

#include "platform/dataset/DataSet.h"

void ReportValues::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toCaseFolded(), value);
}

const QVariant *ReportValues::variable(const QString &name) const
{
    const auto found = m_variables.constFind(name.toCaseFolded());
    return found == m_variables.cend() ? nullptr : &found.value();
}

void ReportValues::setDataSet(const QString &name, DataSet *dataSet)
{
    if (dataSet)
        m_dataSets.insert(name.toCaseFolded(), dataSet);
    else
        m_dataSets.remove(name.toCaseFolded());
}

DataSet *ReportValues::dataSet(const QString &name) const
{
    return m_dataSets.value(name.toCaseFolded()).data();
}
