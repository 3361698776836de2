#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportFitting.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <variant>

// The templates that the build puts beside the client as its Reports folder print every caption
// whole, in the Arabic templates and their English twins alike: no word broken over two lines,
// nothing lost at the end of a one-line box.
TEST(ShippedTemplates, EveryCaptionFitsItsBox)
{
    const QDir folder(QStringLiteral(DRAVENOR_REPORTS_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 30) << folder.path().toStdString();
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const ReportTemplate design = ReadReportTemplate(file.readAll());
        EXPECT_EQ(CutCaptions(design), QStringList()) << name.toStdString();
    }
}

namespace {

// The side of its box a text stands at on the page: Qt::AlignLeft, Qt::AlignRight or 0 (centred,
// justified). A number keeps its alignment unmirrored, right when it has none; any other text is
// mirrored in a right-to-left band and starts at its direction's start when it has none.
int PrintedSide(const TextObject &text, bool number, bool rightToLeft)
{
    switch (text.align) {
    case TextAlign::Auto:
        return number || rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    case TextAlign::Left:
        return rightToLeft && !number ? Qt::AlignRight : Qt::AlignLeft;
    case TextAlign::Right:
        return rightToLeft && !number ? Qt::AlignLeft : Qt::AlignRight;
    default:
        return 0;
    }
}

} // namespace

// A column heading stands at the side of its column where the numbers below it stand, in the
// Arabic templates as in their English twins: over its own figures, never beside the next column's.
TEST(ShippedTemplates, NumberColumnHeadingsStandOverTheirNumbers)
{
    const QDir folder(QStringLiteral(DRAVENOR_REPORTS_DIR));
    for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const ReportTemplate design = ReadReportTemplate(file.readAll());
        for (const ReportBand &header : design.bands) {
            if (header.kind != BandKind::PageHeader && header.kind != BandKind::GroupHeader)
                continue;
            for (const ReportObject &heading : header.objects) {
                const auto *caption = std::get_if<TextObject>(&heading.content);
                if (!caption || caption->text.contains(QLatin1Char('[')))
                    continue;
                for (const ReportBand &rows : design.bands) {
                    if (rows.kind != BandKind::MasterData)
                        continue;
                    for (const ReportObject &cell : rows.objects) {
                        const auto *figure = std::get_if<TextObject>(&cell.content);
                        if (!figure || figure->format.isEmpty() || !figure->format.contains(QLatin1Char('0'))
                            || !qFuzzyCompare(cell.bounds.left() + 1, heading.bounds.left() + 1)
                            || !qFuzzyCompare(cell.bounds.width(), heading.bounds.width()))
                            continue;
                        const int captionSide = PrintedSide(*caption, false, design.bandRightToLeft(header));
                        if (captionSide == 0)
                            continue;
                        EXPECT_EQ(captionSide, PrintedSide(*figure, true, design.bandRightToLeft(rows)))
                            << name.toStdString() << ": " << caption->text.toStdString();
                    }
                }
            }
        }
    }
}
