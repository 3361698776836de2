#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportFitting.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
