#include "foundation/common/AmountInWords.h"
#include "foundation/common/MoneyBounds.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportText.h"
#include "tests/platform/report/ReportFitting.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

// The money fields of the shipped templates that hold a sum the books keep (a balance, a stock's
// totals, what an order was paid and what it still owes): within LargestTotal either side of
// zero. Every other money field holds one amount as a person enters it (a stock line's quantity,
// a voucher's amount, an order's cost), from 0 to LargestAmount.
const std::set<QString> KeptSums = {
    QStringLiteral("405:db.TotalQty_In"), QStringLiteral("405:db.TotalQty_Out"), QStringLiteral("405:db.currentStock"),
    QStringLiteral("406:db.Credits"),     QStringLiteral("406:db.Dues"),         QStringLiteral("407:db.Credits"),
    QStringLiteral("407:db.Dues"),        QStringLiteral("407:st.Debits"),       QStringLiteral("407:st.Credits"),
    QStringLiteral("407:st.Balance"),
};

// The widest amounts of each kind as the prints write them ("#,##0.00##"): the largest, and the
// largest of every decimal, below zero for the sums.
struct Widest {
    Money entered;
    Money kept;
};
const Widest WidestCases[] = {
    {WidestEnteredAmounts[0], LargestTotal},
    {WidestEnteredAmounts[1], -(LargestTotal - Money::fromUnits(1))},
};

// The amount up to LargestAmount whose words print widest in the font: every group of three
// digits alike, which the words repeat, with the cents of its last two.
Money WidestInWords(bool arabic, const ReportFont &font)
{
    static std::map<std::tuple<bool, double, bool>, Money> found;
    const auto key = std::make_tuple(arabic, font.size, font.bold);
    if (const auto known = found.find(key); known != found.end())
        return known->second;
    Money &widest = found[key];
    double widestWidth = 0;
    for (int hundreds = 1; hundreds <= 9; ++hundreds) {
        for (int tens = 1; tens <= 99; ++tens) {
            const qint64 group = hundreds * 100 + tens;
            const Money amount = Money::fromUnits((group * 1'001'001 * 100 + tens) * (Money::Scale / 100));
            const double width = ShownWidth(font, arabic ? AmountInWordsAr(amount) : AmountInWordsEn(amount));
            if (width > widestWidth) {
                widestWidth = width;
                widest = amount;
            }
        }
    }
    return widest;
}

struct TemplateValues {
    std::map<QString, std::set<QString>> fields; // by dataset
    std::set<QString> moneyFields;               // "ds.Field"
    std::set<QString> variables;
};

void Collect(const QString &text, bool number, TemplateValues &values)
{
    for (const TextPiece &piece : ParseReportText(text)) {
        switch (piece.kind) {
        case TextPieceKind::Field:
        case TextPieceKind::Sum:
            values.fields[piece.dataSet].insert(piece.field);
            if (number || piece.kind == TextPieceKind::Sum)
                values.moneyFields.insert(piece.dataSet + QLatin1Char('.') + piece.field);
            break;
        case TextPieceKind::Count:
            values.fields[piece.dataSet];
            break;
        case TextPieceKind::Variable:
            values.variables.insert(piece.text);
            break;
        default:
            break;
        }
    }
}

TemplateValues ValuesOf(const ReportTemplate &design)
{
    TemplateValues values;
    for (const ReportBand &band : design.bands) {
        Collect(band.condition, false, values);
        if (!band.dataSet.isEmpty())
            values.fields[band.dataSet];
        for (const ReportObject &object : band.objects) {
            if (const auto *text = std::get_if<TextObject>(&object.content))
                Collect(text->text, text->format.contains(QLatin1Char('0')), values);
            else if (const auto *barcode = std::get_if<BarcodeObject>(&object.content))
                Collect(barcode->data, false, values);
        }
    }
    return values;
}

// One row of the dataset: the money fields at the widest amount of their kind, the others "1".
std::unique_ptr<DataSet> OneRow(const QString &report, const QString &name, const std::set<QString> &fields,
                                const TemplateValues &values, const Widest &widest)
{
    DataPacket packet;
    QList<QVariant> row;
    for (const QString &field : fields) {
        const QString key = name + QLatin1Char('.') + field;
        if (values.moneyFields.count(key)) {
            packet.fields.append({field, FieldType::Money, 0, false, false, false});
            const bool kept = KeptSums.count(report + QLatin1Char(':') + key);
            row.append(QVariant::fromValue(kept ? widest.kept : widest.entered));
        } else {
            packet.fields.append({field, FieldType::String, 40, false, false, false});
            row.append(QStringLiteral("1"));
        }
    }
    packet.rows.append(row);
    auto rows = std::make_unique<DataSet>();
    rows->setData(packet);
    return rows;
}

const TextObject *WordsObject(const ReportTemplate &design)
{
    for (const ReportBand &band : design.bands) {
        for (const ReportObject &object : band.objects) {
            const auto *text = std::get_if<TextObject>(&object.content);
            if (text && text->text.contains(QStringLiteral("[_Words]")))
                return text;
        }
    }
    return nullptr;
}

} // namespace

// Every shipped template, Arabic and English, prints each of its amounts whole at the widest the
// books take: its money fields and their totals at the largest amount and at the largest with
// every decimal (a sum the books keep at the largest total, below zero too), and a voucher's
// amount in words at the amount whose words print widest. None is cut at its box's edge into
// another number, none cut with an ellipsis, no words lost below their box.
TEST(ShippedReports, EveryAmountPrintsWholeAtTheWidestTheBooksTake)
{
    const QDir folder(QStringLiteral(DRAVENOR_REPORTS_DIR));
    QStringList checked;
    for (const QString &file : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        Report report;
        ASSERT_TRUE(report.loadFromFile(folder.filePath(file))) << report.lastError().toStdString();
        const TemplateValues values = ValuesOf(report.design());
        if (values.moneyFields.empty())
            continue;
        const QString number = file.section(QLatin1Char('.'), 0, 0).remove(QStringLiteral("_e"));
        const bool arabic = !file.contains(QStringLiteral("_e."));
        for (const QString &variable : values.variables)
            report.setVariable(variable, QStringLiteral("-"));
        if (const TextObject *words = WordsObject(report.design())) {
            const Money amount = WidestInWords(arabic, words->font);
            report.setVariable(QStringLiteral("_Words"), arabic ? QStringLiteral("فقط ") + AmountInWordsAr(amount)
                                                                : QStringLiteral("ONLY ") + AmountInWordsEn(amount));
        }
        for (const Widest &widest : WidestCases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(file, widest.entered.toString()).toStdString());
            std::vector<std::unique_ptr<DataSet>> dataSets;
            for (const auto &[name, fields] : values.fields) {
                dataSets.push_back(OneRow(number, name, fields, values, widest));
                report.setDataSet(name, dataSets.back().get());
            }
            report.prepare();
            EXPECT_EQ(CutTexts(report.prepared()), QStringList());
        }
        checked << file;
    }
    EXPECT_EQ(checked.join(u' '),
              QStringLiteral("400.xml 400_e.xml 401.xml 401_e.xml 405.xml 405_e.xml 406.xml 406_e.xml "
                             "407.xml 407_e.xml 441-1.xml 441-1_e.xml 441-2.xml 441-2_e.xml 441-3.xml "
                             "441-3_e.xml 442-1.xml 442-1_e.xml 442-2.xml 442-2_e.xml 443.xml 443_e.xml "
                             "444.xml 444_e.xml"))
        << "the templates with amounts";
}
