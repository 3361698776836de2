#pragma once

#include "client/orders/workorders/PrepareWorkOrderRules.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class DataSet;
class QLabel;
class QPlainTextEdit;
class TeethChartPanel;
class Tx11Edit;
class Tx11Label;
class Tx11PageControl;
class Tx11TabSheet;

// The header of a work-order screen: the order's number and delivery date, the centre, the
// doctor and the patient with their phones, each value selectable beside its caption.
class OrderHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit OrderHeaderView(QWidget *parent = nullptr);

    void showHeader(const PrepareOrderHeader &header);

    QLabel *lOrderID;
    QLabel *lCentername;
    QLabel *lCenterPhone;
    QLabel *lDoctorname;
    QLabel *lDoctorPhone;
    QLabel *lNursePhone;
    QLabel *lPatientName;
    QLabel *lPatPhone;
    QLabel *lPatAge;
    QLabel *lDeliveryDate;
    // The delivery date's caption, for a screen that names the date otherwise.
    Tx11Label *lDeliveryDateCaption;
};

// A read-only value label of that name, selectable beside its caption.
QLabel *ValueLabel(QWidget *parent, const char *name);

// The order-level boxes of a work-order screen, each with its caption: the gum and shoulder
// counts and the gold weight, which take digits only, and the Emax type.
struct OrderEntryBox
{
    Tx11Edit *box;
    QWidget *caption;
};
struct OrderEntryBoxes
{
    OrderEntryBox gumCount;
    OrderEntryBox shoulderCount;
    OrderEntryBox goldWeight;
    OrderEntryBox emaxType;
};
OrderEntryBoxes MakeOrderEntryBoxes(QWidget *parent);

// The order's row, read on the provider with the query: a silent abort when it could not be read
// (the error was shown), an error naming the order when it has no row.
std::unique_ptr<DataSet> OpenWorkOrderRow(const QString &provider, const QString &sql, int orderId);

// Moves the order from the status its window loaded, through RemoteMoveOrder; true when it moved.
// An order found at another status shows movedMessage and calls reload; a refused move showed
// the server's error.
bool MoveLoadedOrder(int orderId, int loadedStatus, const QString &statements, int historyStatus,
                     const QString &remarks, const QString &movedMessage, const std::function<void()> &reload);

// The work-order screens show the Arabic names while the application runs right to left.
bool InterfaceIsArabic();

// The picture of a teeth alignment; none for 0 or a missing picture.
QPixmap DentalStatusPixmap(int dentalStatusId);
// The order's teeth alignment: its name in the language beside its picture.
void ShowDentalStatus(QLabel *name, QLabel *picture, int dentalStatusId);

// The first pages of a work order: the chosen tooth's entries, the doctor's remarks of the
// order and the technician's remarks of the tooth, with the tooth page active.
struct WorkOrderPages {
    Tx11PageControl *pages;
    Tx11TabSheet *tooth;
    Tx11TabSheet *doctorRemarks;
    Tx11TabSheet *techRemarks;
    QPlainTextEdit *xRemarks;
};
WorkOrderPages MakeWorkOrderPages(QWidget *parent, TeethChartPanel *chart, const QString &techRemarksCaptionE);
