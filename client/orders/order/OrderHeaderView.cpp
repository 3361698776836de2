/*
 * Lays out the work-order header as a grid of caption and value pairs and fills the value labels
 * from a PrepareOrderHeader. The constructor creates the labels first, so the rows table can point
 * at them. It then places each pair and keeps the delivery date's caption, so a screen can rename
 * it. showHeader only sets texts and can be called again for each loaded order.
 */
#include "client/orders/order/OrderHeaderView.h"

#include "client/core/ClientDates.h"
#include "client/core/ScreenParts.h"
#include "foundation/controls/DialogParts.h"

#include <QGridLayout>
#include <QLabel>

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
    // One caption and value pair. The caption is given in both languages, and value is one of the
    // labels created above.
    struct Cell
    {
        QString captionA;
        QString captionE;
        QLabel *value;
    };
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
    // Each pair takes two grid columns. The caption goes to 2·column and the value to 2·column+1,
    // so the nurse phone, third in its row, lands in columns 4 and 5. Rows have two or three
    // pairs, so later cells are left blank.
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const Cell &cell = rows[row][column];
            Tx11Label *caption = ControlCaption(this, cell.captionA, cell.captionE);
            // The caption is matched by its value label, because captions are created inside the
            // loop and have no member of their own.
            if (cell.value == lDeliveryDate)
                lDeliveryDateCaption = caption;
            grid->addWidget(caption, row, 2 * column);
            grid->addWidget(cell.value, row, 2 * column + 1);
        }
    }
    // Only the value columns stretch, in a 2:1:1 ratio. The first value column, holding names and
    // the order number, gets the most width.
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
    // A delivery date of 0 means none and shows empty text. Any other yyyymmdd value is shown in
    // slash form.
    lDeliveryDate->setText(header.deliveryDate == 0 ? QString() : IntDateToSlashText(header.deliveryDate));
}
