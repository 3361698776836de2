#include "platform/report/ReportPreview.h"
#include "platform/report/Report.h"

#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

PreparedReport Sample()
{
    Report report;
    EXPECT_TRUE(report.loadFromFile(SampleTemplate("sample_e.xml")));
    const auto db = SampleDataSet(100);
    report.setDataSet("db", db.get());
    for (const char *name : {"FirmName", "Address", "Phone", "AppName"})
        report.setVariable(name, name);
    report.prepare();
    return report.prepared();
}

void Trigger(ReportPreview &preview, const char *action)
{
    QAction *found = preview.findChild<QAction *>(action);
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

TEST(ReportPreview, PagesAreTurnedAndZoomedAndTheShownPageIsDrawn)
{
    ReportPreview preview(Sample());
    preview.resize(800, 600);
    preview.show();
    const auto *label = preview.findChild<QLabel *>("pageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), "1 / 3");
    EXPECT_FALSE(preview.findChild<QAction *>("prior")->isEnabled());

    Trigger(preview, "next");
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(label->text().trimmed(), "2 / 3");
    Trigger(preview, "last");
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(preview.findChild<QAction *>("next")->isEnabled());
    Trigger(preview, "first");
    EXPECT_EQ(preview.currentPage(), 0);

    QWidget *page = preview.findChild<QScrollArea *>()->widget();
    const int width = page->width();
    Trigger(preview, "zoomIn");
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(page->width(), width);
    preview.setZoom(100);
    EXPECT_DOUBLE_EQ(preview.zoom(), 4);
    preview.zoomToWidth();
    EXPECT_LT(page->width(), preview.width());

    const QImage shown = page->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            dark += qGray(shown.pixel(x, y)) < 64;
    EXPECT_GT(dark, 100) << "text is painted";
}

TEST(ReportPreview, AnExportThatFailsIsReportedAndOneThatWorksIsWritten)
{
    TempFolder folder;
    ReportPreview preview(Sample());
    QStringList errors;
    preview.setErrorReporter([&errors](const QString &text) { errors << text; });

    EXPECT_FALSE(preview.exportTo(ExportFormat::Pdf, folder.filePath("missing/out.pdf")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(folder.filePath("missing/out.pdf"))) << errors.first().toStdString();

    EXPECT_TRUE(preview.exportTo(ExportFormat::Csv, folder.filePath("out.csv")));
    EXPECT_TRUE(QFile::exists(folder.filePath("out.csv")));
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
