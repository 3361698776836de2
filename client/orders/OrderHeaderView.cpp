/*
 * Builds the header of a work-order screen and the order-level entry boxes. OrderHeaderView makes
 * ten selectable value labels and lays each beside its bilingual caption in a four-row grid.
 * showHeader then fills those labels from a PrepareOrderHeader. MakeOrderEntryBoxes returns each
 * box paired with its caption and leaves placing them to the caller.
 */
#include "client/orders/OrderHeaderView.h"

#include "client/core/ClientDates.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

OrderEntryBox EntryBox(QWidget *parent, const char *name, const char *captionA, const char *captionE, bool digitsOnly)
{
    auto *box = new Tx11Edit(parent);
    box->setObjectName(QLatin1String(name));
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    // The Arabic caption is decoded as UTF-8, the English one as Latin-1.
    return {box, ControlCaption(parent, QString::fromUtf8(captionA), QLatin1String(captionE), box)};
}

} // namespace

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Mouse selection lets the value be copied, while the label stays uneditable.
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
    // Each row lists its cells left to right in design order, two or three cells per row.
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
            // Cell c takes two grid columns, its caption at 2c and its value at 2c + 1: the nurse
            // phone, third cell of row 2, sits in columns 4 and 5.
            grid->addWidget(ControlCaption(this, cell.captionA, cell.captionE), row, 2 * column);
            grid->addWidget(cell.value, row, 2 * column + 1);
        }
    }
    // Only value columns stretch, and the first value column takes twice the share of the second
    // and third.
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
    // A delivery date of 0 shows an empty label instead of date text.
    lDeliveryDate->setText(header.deliveryDate == 0 ? QString() : IntDateToSlashText(header.deliveryDate));
}

OrderEntryBoxes MakeOrderEntryBoxes(QWidget *parent)
{
    OrderEntryBoxes boxes{EntryBox(parent, "xGumCount", "لثه عدد", "Gum count", true),
                          EntryBox(parent, "xShCount", "كتف عدد", "sh. count", true),
                          EntryBox(parent, "xGoldWeight", "وزن الذهب", "Gold Weight", true),
                          EntryBox(parent, "xEmaxType", "كبسولة الإيماكس", "Emax Type", false)};
    // The Emax type takes any text up to 50 characters.
    boxes.emaxType.box->setMaxLength(50);
    return boxes;
}
