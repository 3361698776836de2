/*
 * Builds the shared parts of the order screens. These are a header grid of captioned read-only
 * values filled from a PrepareOrderHeader, and a block of four entry boxes. A dialog-style frame
 * is also provided. BuildOrderHeader and BuildOrderEntryBoxes create the widgets and store their
 * pointers in the caller's structs. ShowOrderHeader must therefore run after BuildOrderHeader,
 * through the same OrderHeaderLabels.
 */
#include "client/orders/OrderHeaderParts.h"

#include "client/core/ClientDates.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>

// The value can be selected with the mouse, so it can be copied, though never edited.
QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The digits-only pattern sets no length and accepts an empty box.
Tx11Edit *OrderEntryBox(QWidget *parent, const char *name, bool digitsOnly)
{
    auto *box = new Tx11Edit(parent);
    box->setObjectName(QLatin1String(name));
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

// Each label is created under the header before the table refers to it, so every cell holds a live
// pointer.
QWidget *BuildOrderHeader(QWidget *parent, OrderHeaderLabels &labels)
{
    auto *header = new QWidget(parent);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    labels.lOrderID = ValueLabel(header, "lOrderID");
    labels.lCentername = ValueLabel(header, "lCentername");
    labels.lCenterPhone = ValueLabel(header, "lCenterPhone");
    labels.lDoctorname = ValueLabel(header, "lDoctorname");
    labels.lDoctorPhone = ValueLabel(header, "lDoctorPhone");
    labels.lNursePhone = ValueLabel(header, "lNursePhone");
    labels.lPatientName = ValueLabel(header, "lPatientName");
    labels.lPatPhone = ValueLabel(header, "lPatPhone");
    labels.lPatAge = ValueLabel(header, "lPatAge");
    labels.lDeliveryDate = ValueLabel(header, "lDeliveryDate");
    const QString phoneA = QStringLiteral("الهاتف");
    const QString phoneE = QStringLiteral("Phone");
    struct Cell {
        QString captionA;
        QString captionE;
        QLabel *value;
    };
    // Rows hold two or three cells. Each cell takes a caption column and a value column.
    const QList<QList<Cell>> rows = {
        {{QStringLiteral("رقم الطلب"), QStringLiteral("Order #"), labels.lOrderID},
         {QStringLiteral("تاريخ التسليم"), QStringLiteral("Delivery date"), labels.lDeliveryDate}},
        {{QStringLiteral("اسم المركز"), QStringLiteral("Center name"), labels.lCentername},
         {phoneA, phoneE, labels.lCenterPhone}},
        {{QStringLiteral("اسم الطبيب"), QStringLiteral("Doctor name"), labels.lDoctorname},
         {phoneA, phoneE, labels.lDoctorPhone},
         {QStringLiteral("هاتف الممرضه"), QStringLiteral("Nurse Phone"), labels.lNursePhone}},
        {{QStringLiteral("اسم المريض"), QStringLiteral("Patient name"), labels.lPatientName},
         {phoneA, phoneE, labels.lPatPhone},
         {QStringLiteral("العمر"), QStringLiteral("Age"), labels.lPatAge}},
    };
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const Cell &cell = rows[row][column];
            // Cell c lands in grid columns 2c and 2c+1. The nurse phone, cell 2 of row 2,
            // therefore takes columns 4 and 5.
            grid->addWidget(ControlCaption(header, cell.captionA, cell.captionE), row, 2 * column);
            grid->addWidget(cell.value, row, 2 * column + 1);
        }
    }
    // Only the value columns stretch, and the first one gets twice the share of the others.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return header;
}

void ShowOrderHeader(const OrderHeaderLabels &labels, const PrepareOrderHeader &header)
{
    labels.lOrderID->setText(header.orderId);
    labels.lPatientName->setText(header.patientName);
    labels.lCentername->setText(header.centerName);
    labels.lDoctorname->setText(header.doctorName);
    labels.lPatPhone->setText(header.patientPhone);
    labels.lPatAge->setText(header.patientAge);
    labels.lCenterPhone->setText(header.centerPhone);
    labels.lDoctorPhone->setText(header.doctorPhone);
    labels.lNursePhone->setText(header.nursePhone);
    // A delivery date of 0 shows as blank rather than being converted.
    labels.lDeliveryDate->setText(header.deliveryDate == 0 ? QString() : IntDateToSlashText(header.deliveryDate));
}

// Shows the screen in a dialog-style frame that keeps a title, a system menu and a close button,
// with no minimise or maximise.
void ShowDialogScreen(QWidget *screen)
{
    ShowScreen(screen);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint);
}

// The returned layout has no parent widget, so the caller must install it. The parent argument
// only owns the boxes and captions.
QLayout *BuildOrderEntryBoxes(QWidget *parent, OrderEntryBoxes &boxes, bool captionsAbove)
{
    boxes.xGumCount = OrderEntryBox(parent, "xGumCount", true);
    boxes.xShCount = OrderEntryBox(parent, "xShCount", true);
    boxes.xGoldWeight = OrderEntryBox(parent, "xGoldWeight", true);
    boxes.xEmaxType = OrderEntryBox(parent, "xEmaxType", false);
    // The Emax type takes free text up to 50 characters, while the three counts take digits only.
    boxes.xEmaxType->setMaxLength(50);
    const struct {
        const char *captionA;
        const char *captionE;
        Tx11Edit *box;
    } entries[] = {{"لثه عدد", "Gum count", boxes.xGumCount},
                   {"كتف عدد", "sh. count", boxes.xShCount},
                   {"وزن الذهب", "Gold Weight", boxes.xGoldWeight},
                   {"كبسولة الإيماكس", "Emax Type", boxes.xEmaxType}};
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const auto &entry : entries) {
        QWidget *caption =
            ControlCaption(parent, QString::fromUtf8(entry.captionA), QLatin1String(entry.captionE), entry.box);
        // With captions above, each entry takes two rows of column 0, so rows 0 to 7 are used.
        // Otherwise each entry takes one row, with the caption in column 0 and its box in column
        // 1.
        if (captionsAbove) {
            grid->addWidget(caption, row++, 0);
            grid->addWidget(entry.box, row++, 0, Qt::AlignLeading);
        } else {
            grid->addWidget(caption, row, 0);
            grid->addWidget(entry.box, row++, 1);
        }
    }
    // The boxes take the room; a caption beside its box only what it needs.
    grid->setColumnStretch(captionsAbove ? 0 : 1, 1);
    return grid;
}
