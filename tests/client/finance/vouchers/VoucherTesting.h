#pragma once

#include "client/finance/vouchers/VoucherForm.h"
#include "client/finance/vouchers/VoucherPrint.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Money.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

// How the voucher screens' tests type, click and read what the screens showed and printed.
namespace VoucherTesting {

// The day that many months from today, yyyymmdd.
inline int MonthsFromToday(int months)
{
    return DateToIntDate(DateToDateTime(QDate::currentDate().addMonths(months)));
}

// What a ledger booked in the month of the date, summed: "Trans_debits" or "Trans_credits" of
// the cash ledger, or of the centre's ledger for a centre above 0; the SQL and its values.
struct MonthBooked {
    QString sql;
    QVariantList values;
};
inline MonthBooked MonthBookedQuery(const char *column, int date, int centre = 0)
{
    const QString ledger = centre > 0 ? QStringLiteral("Cust_ledger WHERE Center_id = %1 AND").arg(centre)
                                      : QStringLiteral("Cash_ledger WHERE");
    return {QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 Year_id = ? AND Month_id = ?")
                .arg(QLatin1String(column), ledger),
            {date / 10000, date / 100 % 100}};
}

// The voucher screen of the screen key, when the window is one; else null.
inline TVoucherForm *VoucherScreen(QWidget *window, const char *key)
{
    auto *screen = qobject_cast<TVoucherForm *>(window);
    return screen && screen->design().openKey() == QLatin1String(key) ? screen : nullptr;
}

// A modal voucher dialog shown without a modal loop, its loading done.
inline std::unique_ptr<TVoucherForm> ShownDialog(const VoucherDesign &design, int voucherId, VoucherOrder order)
{
    auto dialog = std::make_unique<TVoucherForm>(design, voucherId, order);
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

// Runs the client from the folder, with the templates the build puts beside the real client.
// DRAVENOR_CLIENT_DIR is the built client's folder.
inline void UseBuiltReports(const TempFolder &client)
{
    ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
    InitProgramPaths(client.filePath("DravenorClient"));
}

inline void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void Choose(Tx11dbFixedDropList *list, int id)
{
    const int index = int(list->Values().indexOf(QString::number(id)));
    ASSERT_GE(index, 0) << list->objectName().toStdString() << " offers " << id;
    list->setFocus();
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Runs the action and answers the boxes it opens with OK; what they showed.
inline QStringList Answering(const std::function<void()> &action)
{
    QStringList shown;
    ModalAnswer answer([&](QWidget *box) {
        shown << BoxMessage(box);
        ClickButton(box, QStringLiteral("OK"));
    });
    action();
    QApplication::processEvents();
    return shown;
}

inline QStringList Click(QAbstractButton *button)
{
    return Answering([button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Presses the key in the focused control.
inline QStringList Press(QWidget &screen, Qt::Key key)
{
    return Answering([&screen, key] { QTest::keyClick(screen.focusWidget(), key); });
}

inline void PickDate(Tx11dbEditButton *edit, int date)
{
    BoxScript calendar({TypeDate(date)});
    QTest::mouseClick(edit->findChild<QAbstractButton *>(), Qt::LeftButton);
    EXPECT_EQ(calendar.stepsLeft(), 0);
}

// An amount as the database holds it, "12.5000".
inline QString AmountText(const QVariant &value)
{
    return Money::fromDouble(value.toDouble()).toString();
}

// Prints the open preview of the form to the PDF file and deletes it; the text of the PDF with
// Arabic letters in their plain forms and without the direction marks around runs, empty when
// no preview is open.
inline QString PrintedText(const QString &previewName, const QString &pdf)
{
    auto *preview = qobject_cast<ReportPreview *>(FindOpenForm(previewName));
    EXPECT_NE(preview, nullptr) << previewName.toStdString();
    if (!preview)
        return {};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(preview->printOn(printer));
    delete preview;
    QString text = PdfText(pdf).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text;
}

// Prints the voucher through its design and checks that the PDF of its preview, saved as pdf,
// shows the voucher's number and every one of shown; answers the PDF's text.
inline QString CheckPrintedVoucher(const VoucherDesign &design, const QString &previewName, int voucherId,
                                   const QStringList &shown, const QString &pdf)
{
    PrintVoucher(design, voucherId);
    const QString text = PrintedText(previewName, pdf);
    EXPECT_TRUE(text.contains(QString::number(voucherId))) << text.toStdString();
    for (const QString &part : shown)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    return text;
}

// Saves the main window with the modal dialog centred over it, as the user sees them.
inline void SaveDialogScreenshot(ScreensWindow &main, QWidget &dialog, const QString &path)
{
    QImage picture = main.window.grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap((ScreensWindow::Screen.width() - dialog.width()) / 2,
                       (ScreensWindow::Screen.height() - dialog.height()) / 2, dialog.grab());
    painter.end();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// The voucher dialog of an order of centre 41 ("Al Noor Centre"), the administrator logged in, the
// templates the build puts beside the client; the test adds the order, 1301, as its cases need it.
class OrderVoucherTest : public AdminFixture
{
protected:
    static constexpr int Order = 1301;
    static constexpr int Centre = 41;

    void SetUp() override
    {
        AdminFixture::SetUp();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (41, 'مركز النور', 'Al Noor Centre')");
        UseBuiltReports(client);
    }

    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // The design of the order's voucher under test.
    virtual const VoucherDesign &design() const = 0;

    std::unique_ptr<TVoucherForm> open(int voucherId) const
    {
        return ShownDialog(design(), voucherId, {Order, Centre});
    }
    // The voucher run modally as the opener of its key runs it; what the opener answered.
    int run(int orderId, int centreId, int voucherId) const
    {
        return OpenVoucher(design(), voucherId, {orderId, centreId});
    }

    QString amount(const char *sql, const QVariantList &values = {})
    {
        return AmountText(scalar(QString::fromLatin1(sql), values));
    }
    // The centre's ledger and the cash ledger: credits and debits booked in the month of the date.
    QString centreCredits(int date) { return booked("Trans_credits", date, Centre); }
    QString centreDebits(int date) { return booked("Trans_debits", date, Centre); }
    QString cashCredits(int date) { return booked("Trans_credits", date); }
    QString cashDebits(int date) { return booked("Trans_debits", date); }
    QString orderPaid() { return amount("SELECT Credits FROM Orders WHERE Order_id = 1301"); }

    TempFolder client;
    TempFolder output;

private:
    QString booked(const char *column, int date, int centre = 0)
    {
        const MonthBooked booked = MonthBookedQuery(column, date, centre);
        return AmountText(scalar(booked.sql, booked.values));
    }
};

} // namespace VoucherTesting
