/*
 * Keeps a report's design, its variable and dataset values, and its last prepared pages together.
 * Loading replaces the design and seeds the variables from it. prepare() lays the design out
 * against the current values, and it hands the loaded file's folder along as the base for relative
 * picture paths.
 */
#include "platform/report/Report.h"

#include "platform/core/Errors.h"
#include "platform/report/ExportFile.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TemplateXml.h"

#include <QFile>
#include <QFileInfo>

bool Report::loadFromFile(const QString &fileName)
{
    // Clearing first is what leaves the report empty after any failure below.
    clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    try {
        m_design = ReadReportTemplate(file.readAll());
    } catch (const AppError &error) {
        m_lastError = error.message();
        m_design = ReportTemplate();
        return false;
    }
    m_fileName = fileName;
    // Variables are re-seeded from the new design's defaults. Values set on the report before
    // loading are dropped.
    resetVariables();
    return true;
}

void Report::saveToFile(const QString &fileName) const
{
    ExportFile file(fileName);
    file.write(WriteReportTemplate(m_design));
    file.commit();
}

void Report::clear()
{
    m_design = ReportTemplate();
    m_prepared = PreparedReport();
    m_fileName.clear();
    m_lastError.clear();
    m_values.clearVariables();
}

void Report::resetVariables()
{
    m_values.clearVariables();
    for (const VariableDefinition &variable : m_design.variables)
        m_values.setVariable(variable.name, variable.value);
}

void Report::prepare()
{
    // A report that was never loaded from a file passes an empty folder.
    const QString folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    // m_prepared is replaced only when LayOutReport returns, so a throw keeps the earlier pages.
    m_prepared = LayOutReport(m_design, m_values, folder);
}
