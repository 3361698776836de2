/*
 * Helpers shared by the report tests: paths built from folder macros set by the build, a sample
 * data set and its formatted total, and readers for PDF and XLSX output. The readers run pdfinfo,
 * pdftotext and unzip and parse what they print. A tool that fails or runs too long marks the
 * current test failed, but its caller still gets whatever output it gave.
 */
#include "tests/platform/report/ReportSamples.h"

#include "platform/dataset/NumberFormat.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

QString SampleTemplate(const QString &name)
{
    return QStringLiteral(DRAVENOR_REPORT_TEMPLATES "/") + name;
}

QString SampleOutputFolder()
{
    const QString folder = QStringLiteral(DRAVENOR_SAMPLE_OUTPUT);
    // mkpath makes the folder and any missing parents; its result is not checked.
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<DataSet> SampleDataSet(int count)
{
    DataPacket packet;
    packet.fields = {
        {"No", FieldType::Integer, 0, true, false, true},
        {"Name", FieldType::String, 40, false, false, false},
        {"Amount", FieldType::Money, 0, false, false, false},
    };
    // Row n holds No n, Name "Item n" and Amount Money::fromUnits(n * 12500); with three rows the
    // last is "Item 3".
    for (int n = 1; n <= count; ++n)
        packet.rows.append({qlonglong(n), QStringLiteral("Item %1").arg(n), QVariant::fromValue(Money::fromUnits(n * 12500))});
    auto dataSet = std::make_unique<DataSet>();
    dataSet->setData(packet);
    return dataSet;
}

QString SampleTotalText(int count)
{
    // Sums 1 + 2 + ... + count as count(count + 1) / 2 in 64 bits before scaling by 12500: for 100
    // rows, 5050 * 12500 = 63,125,000 units. A product of two consecutive numbers is even, so the
    // halving is exact.
    return FormatFloat(QStringLiteral("#,##0.00"), Money::fromUnits(qint64(count) * (count + 1) / 2 * 12500));
}

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds; a timeout, a crash or a non-zero exit fails the test with the
    // program's error output.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPageCount(const QString &pdfFile)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(RunTool(QStringLiteral("pdfinfo"), {pdfFile}));
    // -1 when the output has no "Pages:" line.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

namespace {

// The column of a cell reference ("C12": 2).
int CellColumn(QStringView reference)
{
    // Only the leading letters count, in base 26 with A = 1: "AB7" gives 1 * 26 + 2 = 28, returned
    // as 27. Capital letters are assumed, and a reference without letters gives -1.
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

} // namespace

QList<QStringList> XlsxRows(const QString &xlsxFile)
{
    QStringList shared;
    QXmlStreamReader strings(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsxFile, QStringLiteral("xl/sharedStrings.xml")}));
    while (!strings.atEnd()) {
        strings.readNext();
        // Each si element starts a new shared string, and each t inside it is appended because one
        // string can be split over several runs.
        if (strings.isStartElement() && strings.name() == u"si")
            shared.append(QString());
        else if (strings.isStartElement() && strings.name() == u"t" && !shared.isEmpty())
            shared.last() += strings.readElementText();
    }
    EXPECT_FALSE(strings.hasError()) << strings.errorString().toStdString();

    QList<QStringList> rows;
    QXmlStreamReader sheet(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsxFile, QStringLiteral("xl/worksheets/sheet1.xml")}));
    int column = -1;
    bool sharedText = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"row") {
            rows.append(QStringList());
        } else if (sheet.name() == u"c") {
            // The cell's r attribute gives its column, and t="s" marks its value as an index into
            // the shared strings.
            column = CellColumn(sheet.attributes().value(QStringLiteral("r")));
            sharedText = sheet.attributes().value(QStringLiteral("t")) == u"s";
        } else if (sheet.name() == u"v" && !rows.isEmpty() && column >= 0) {
            const QString value = sheet.readElementText();
            // Rows are appended in the order the sheet lists them. Cells missing before this
            // column are padded with empty strings, and a shared-string index out of range gives
            // an empty string through value().
            while (rows.last().size() <= column)
                rows.last().append(QString());
            rows.last()[column] = sharedText ? shared.value(value.toInt()) : value;
        }
    }
    EXPECT_FALSE(sheet.hasError()) << sheet.errorString().toStdString();
    return rows;
}

QString PdfText(const QString &pdfFile, int page)
{
    QStringList arguments;
    // A page of 0 or less extracts the whole document; -layout keeps the text's placement and "-"
    // sends it to standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QStringLiteral("-layout") << pdfFile << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), arguments);
}

std::vector<PdfWord> PdfWords(const QString &pdfFile, int page)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                              QStringLiteral("-l"), QString::number(page), pdfFile, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // &amp; is undone last so that an escaped "&amp;lt;" becomes "&lt;" rather than "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // The box runs from the xMin/yMin corner to the xMax/yMax corner.
        words.push_back({text, QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                      QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return words;
}

// GoogleTest calls this overload to show a QRectF in failure messages, as x, y, width and height.
void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}
