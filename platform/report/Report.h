#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportValues.h"

// The report component of a report screen: a design loaded from a template file, the values
// it is given, and the pages it was last prepared into.
class Report
{
public:
    // The extension of template files.
    static constexpr const char *TemplateExtension = ".xml";

    // Replaces the design and the variables with those of the file. A missing or unreadable
    // file answers false with the reason in lastError() and leaves the report empty.
    bool loadFromFile(const QString &fileName);
    // Throws AppError when the file cannot be written whole.
    void saveToFile(const QString &fileName) const;
    // An empty design, no variables, no pages; the datasets stay.
    void clear();
    const QString &lastError() const { return m_lastError; }
    const QString &fileName() const { return m_fileName; }

    ReportTemplate &design() { return m_design; }
    const ReportTemplate &design() const { return m_design; }

    // Sets the variable, creating it when the design lacks it. The value is printed as it is.
    void setVariable(const QString &name, const QVariant &value) { m_values.setVariable(name, value); }
    const QVariant *variable(const QString &name) const { return m_values.variable(name); }
    // Offers a dataset to the design under a name; its rows are read when the report is prepared.
    void setDataSet(const QString &name, DataSet *dataSet) { m_values.setDataSet(name, dataSet); }

    // Lays the design out; throws AppError saying why it cannot (an unknown variable or field, a
    // barcode that cannot be made), and the pages prepared before stay as they were.
    void prepare();
    const PreparedReport &prepared() const { return m_prepared; }

private:
    void resetVariables();

    ReportTemplate m_design;
    ReportValues m_values;
    PreparedReport m_prepared;
    QString m_fileName;
    QString m_lastError;
};
