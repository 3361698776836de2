/*
 * Holds the parts that work-order screens share: the header grid, the order-level entry boxes,
 * reading the order row, moving an order from its loaded status, the teeth alignment's name and
 * picture, and the first pages. Nothing here keeps state; lookups come from the current session. A
 * screen opens its row with OpenWorkOrderRow before showing it. MoveLoadedOrder hands a move back
 * to the caller's reload when the order has moved meanwhile.
 */
#include "client/orders/workorders/OrderHeaderView.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartRules.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

OrderEntryBox EntryBox(QWidget *parent, const char *name, const char *captionA, const char *captionE, bool digitsOnly)
{
    auto *box = new Tx11Edit(parent);
    box->setObjectName(QLatin1String(name));
    // The pattern accepts an empty box as well as any run of digits.
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    // The Arabic caption comes from UTF-8 text and the English one from Latin-1, so English
    // captions must stay ASCII.
    return {box, ControlCaption(parent, QString::fromUtf8(captionA), QLatin1String(captionE), box)};
}

} // namespace

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The text can be selected and copied but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

OrderHeaderView::OrderHeaderView(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    lOrderID = ValueLabel(this, "lOrderID");
    lCentername = ValueLabel(this, "lCentername");
    lCenterPhone = ValueLabel(this, "lCenterPhone");
    lDoctorname = ValueLabel(this, "lDoctorname");
    lDoctorPhone = ValueLabel(this, "lDoctorPhone");
    lNursePhone = ValueLabel(this, "lNursePhone");
    lPatientName = ValueLabel(this, "lPatientName");
    lPatPhone = ValueLabel(this, "lPatPhone");
    lPatAge = ValueLabel(this, "lPatAge");
    lDeliveryDate = ValueLabel(this, "lDeliveryDate");
    const QString phoneA = QStringLiteral("الهاتف");
    const QString phoneE = QStringLiteral("Phone");
    struct Cell
    {
        QString captionA;
        QString captionE;
        QLabel *value;
    };
    // Each row is a list of caption and value cells; a row may hold two or three of them.
    const QList<QList<Cell>> rows = {
        {{QStringLiteral("رقم الطلب"), QStringLiteral("Order #"), lOrderID},
         {QStringLiteral("تاريخ التسليم"), QStringLiteral("Delivery date"), lDeliveryDate}},
        {{QStringLiteral("اسم المركز"), QStringLiteral("Center name"), lCentername}, {phoneA, phoneE, lCenterPhone}},
        {{QStringLiteral("اسم الطبيب"), QStringLiteral("Doctor name"), lDoctorname},
         {phoneA, phoneE, lDoctorPhone},
         {QStringLiteral("هاتف الممرضه"), QStringLiteral("Nurse Phone"), lNursePhone}},
        {{QStringLiteral("اسم المريض"), QStringLiteral("Patient name"), lPatientName},
         {phoneA, phoneE, lPatPhone},
         {QStringLiteral("العمر"), QStringLiteral("Age"), lPatAge}},
    };
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const Cell &cell = rows[row][column];
            Tx11Label *caption = ControlCaption(this, cell.captionA, cell.captionE);
            // Kept so that a screen can rename the delivery date's caption.
            if (cell.value == lDeliveryDate)
                lDeliveryDateCaption = caption;
            // Each cell takes two grid columns; for example, Nurse Phone (row 2, cell 2) puts its
            // caption in column 4 and its value in column 5.
            grid->addWidget(caption, row, 2 * column);
            grid->addWidget(cell.value, row, 2 * column + 1);
        }
    }
    // Value columns stretch 2:1:1, so the first value of each row, the names, gets the most width.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
}

void OrderHeaderView::showHeader(const PrepareOrderHeader &header)
{
    lOrderID->setText(header.orderId);
    lPatientName->setText(header.patientName);
    lCentername->setText(header.centerName);
    lDoctorname->setText(header.doctorName);
    lPatPhone->setText(header.patientPhone);
    lPatAge->setText(header.patientAge);
    lCenterPhone->setText(header.centerPhone);
    lDoctorPhone->setText(header.doctorPhone);
    lNursePhone->setText(header.nursePhone);
    // A zero date shows blank instead of a converted date.
    lDeliveryDate->setText(header.deliveryDate == 0 ? QString() : IntDateToSlashText(header.deliveryDate));
}

OrderEntryBoxes MakeOrderEntryBoxes(QWidget *parent)
{
    OrderEntryBoxes boxes{EntryBox(parent, "xGumCount", "لثه عدد", "Gum count", true),
                          EntryBox(parent, "xShCount", "كتف عدد", "sh. count", true),
                          EntryBox(parent, "xGoldWeight", "وزن الذهب", "Gold Weight", true),
                          EntryBox(parent, "xEmaxType", "كبسولة الإيماكس", "Emax Type", false)};
    // Only the Emax type is free text, limited to 50 characters.
    boxes.emaxType.box->setMaxLength(50);
    return boxes;
}

std::unique_ptr<DataSet> OpenWorkOrderRow(const QString &provider, const QString &sql, int orderId)
{
    std::unique_ptr<DataSet> order;
    OpenRemoteDataSet(CurrentSession().data(), order, provider, sql);
    // A failed read aborts without a message of its own.
    if (!order || !order->isActive())
        Abort();
    // A query that ran but found no row becomes an error naming the order in both languages.
    if (order->isEmpty())
        throw AppError(QStringLiteral("Order %1 does not exist.").arg(orderId),
                       QStringLiteral("الطلب %1 غير موجود.").arg(orderId));
    return order;
}

bool MoveLoadedOrder(int orderId, int loadedStatus, const QString &statements, int historyStatus,
                     const QString &remarks, const QString &movedMessage, const std::function<void()> &reload)
{
    // Done returns true. Elsewhere shows movedMessage and then reloads, so the window shows the
    // current status. Refused returns false without any message here.
    switch (RemoteMoveOrder(CurrentSession().data(), orderId, loadedStatus, statements, historyStatus, remarks)) {
    case OrderMove::Done:
        return true;
    case OrderMove::Elsewhere:
        ShowError(movedMessage);
        reload();
        return false;
    case OrderMove::Refused:
        return false;
    }
    // Reached only by a value outside the three cases, which counts as not moved.
    return false;
}

bool InterfaceIsArabic()
{
    return QGuiApplication::isRightToLeft();
}

QPixmap DentalStatusPixmap(int dentalStatusId)
{
    // Id 0 returns an empty picture without any lookup.
    if (dentalStatusId == 0)
        return {};
    return LoadChartPicture(
        ChartPictureFile(CurrentSession().lookups(), ChartPicturesFolder(), DentalStatusPicture(dentalStatusId)));
}

void ShowDentalStatus(QLabel *name, QLabel *picture, int dentalStatusId)
{
    // The name is looked up by id in Dental_Status, Name_a when running right to left and
    // otherwise Name_e.
    name->setText(ShownLookup(CurrentSession().lookups(), QStringLiteral("Dental_Status"),
                              InterfaceIsArabic() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                              QStringLiteral("Dental_StatusId = ") + QString::number(dentalStatusId)));
    picture->setPixmap(DentalStatusPixmap(dentalStatusId));
}

WorkOrderPages MakeWorkOrderPages(QWidget *parent, TeethChartPanel *chart, const QString &techRemarksCaptionE)
{
    WorkOrderPages made{};
    made.pages = new Tx11PageControl(parent);
    made.pages->setObjectName(QStringLiteral("Pages"));
    // The tooth page has no caption and holds the chart itself.
    made.tooth = TabPage(made.pages, "Page_1", QString(), QString());
    (new QVBoxLayout(made.tooth))->addWidget(chart);
    made.doctorRemarks =
        TabPage(made.pages, "Page_2", QStringLiteral("ملاحظات الطبيب"), QStringLiteral("Doctor remarks"));
    made.xRemarks = new QPlainTextEdit(made.doctorRemarks);
    made.xRemarks->setObjectName(QStringLiteral("xRemarks"));
    (new QVBoxLayout(made.doctorRemarks))->addWidget(made.xRemarks);
    made.techRemarks = TabPage(made.pages, "Page_3", QStringLiteral("ملاحظات الفني"), techRemarksCaptionE);
    (new QVBoxLayout(made.techRemarks))->addWidget(chart->toothRemarks());
    chart->toothRemarks()->show();
    return made;
}
