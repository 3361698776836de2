#pragma once

#include "foundation/utils/ProgramPaths.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/finance/FinanceServedFixture.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>

#include <optional>

// The finance fixture with the report templates that the build puts beside the client, so that
// the report screens load them. The previews they open are closed after each test; the exported
// files stay among the report samples for people to look at.
class FinanceReports : public FinanceServed
{
protected:
    void SetUp() override
    {
        FinanceServed::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
        InitProgramPaths(client.filePath("DravenorClient"));
    }
    void TearDown() override
    {
        for (ReportPreview *preview : main.window.findChildren<ReportPreview *>())
            delete preview;
        FinanceServed::TearDown();
    }

    // Clicks Ok and answers the preview it opened, or none. A box fails the test unless one is
    // expected (and answered by the caller).
    ReportPreview *ok(QAbstractButton *button, bool boxExpected = false)
    {
        const QList<ReportPreview *> before = main.window.findChildren<ReportPreview *>();
        std::optional<ModalAnswer> unexpected;
        if (!boxExpected)
            unexpected.emplace([](QWidget *box) { ADD_FAILURE() << "a box: " << BoxMessage(box).toStdString(); });
        QTest::mouseClick(button, Qt::LeftButton);
        for (ReportPreview *preview : main.window.findChildren<ReportPreview *>())
            if (!before.contains(preview))
                return preview;
        return nullptr;
    }

    // Exports the preview as the user's export does, into the report samples; answers the file.
    static QString exported(ReportPreview &preview, ExportFormat format, const QString &name)
    {
        const QString file = SampleOutputFolder() + QLatin1Char('/') + name;
        preview.setErrorReporter([](const QString &error) { ADD_FAILURE() << error.toStdString(); });
        EXPECT_TRUE(preview.exportTo(format, file)) << name.toStdString();
        return file;
    }

    // The preview exported to PDF, read back as text: Arabic letters in their plain forms, without
    // the direction marks around runs.
    static QString pdfText(ReportPreview &preview, const QString &name)
    {
        QString text = PdfText(exported(preview, ExportFormat::Pdf, name)).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        return text;
    }

    // The preview exported to XLSX and read back, one text per row: the cells that are not
    // empty, joined by '|'.
    static QStringList workbookRows(ReportPreview &preview, const QString &name)
    {
        QStringList rows;
        for (QStringList row : XlsxRows(exported(preview, ExportFormat::Xlsx, name))) {
            row.removeAll(QString());
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    TempFolder client;
};
