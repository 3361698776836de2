// Feeds arbitrary bytes to the report template reader and lays out whatever it accepts over a
// small dataset. What the reader accepts must write and read back to the same design. Only
// AppError may come out of reading or laying out; any other exception or a crash is a finding.

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TemplateXml.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

DataSet &Rows()
{
    static DataSet *dataSet = [] {
        DataPacket packet;
        packet.fields = {{"No", FieldType::Integer}, {"Name", FieldType::String, 10}, {"Amount", FieldType::Money}};
        for (int n = 1; n <= 3; ++n)
            packet.rows.append({qlonglong(n), n < 3 ? "A" : "B", QVariant::fromValue(Money::fromUnits(n * 12500))});
        auto *rows = new DataSet;
        rows->setData(packet);
        return rows;
    }();
    return *dataSet;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportTemplate design;
    try {
        design = ReadReportTemplate(bytes);
    } catch (const AppError &) {
        return 0;
    }
    require(ReadReportTemplate(WriteReportTemplate(design)) == design);

    ReportValues values;
    values.setDataSet("db", &Rows());
    values.setVariable("V", "[V] 'x'");
    try {
        const PreparedReport report = LayOutReport(design, values, QString());
        require(!report.pages.empty());
    } catch (const AppError &) {
    }
    return 0;
}
