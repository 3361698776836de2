#pragma once

#include "tests/day/Workstation.h"

#include <QList>
#include <QString>

// One tooth of a work order as the laboratory writes it on the teeth chart; a pontic is a
// missing tooth of a bridge, described by its saddle relation.
struct DayTooth {
    int tooth;
    int material;
    bool pontic = false;
};

// An order of the day as the centre sent it: the patient (unique in the day, the name that every
// list shows) and the teeth to make, in the order they are written (a new tooth starts with the
// entries of the one written before, so a bridge's pontic comes last).
struct DayOrder {
    const char *patientA;
    const char *patientE;
    int centre;
    int doctor;
    const char *receivedNumber;
    const char *phone;
    int age;
    int gender;
    QList<DayTooth> teeth;

    QString patient(Workstation::Language language) const
    {
        return QString::fromUtf8(language == Workstation::Language::Arabic ? patientA : patientE);
    }
};

// The reference rows of laboratory.sql that the orders name.
namespace DayData {
constexpr int ZirconiaCrown = 20; // model -> CAD/CAM -> delivery
constexpr int MetalCeramic = 21;  // model -> metal -> delivery
constexpr int FullCrown = 4;      // the work type priced for both
// Seeded materials, whose routes end with a hop into ceramist 2.
constexpr int Acrylic = 2; // model -> wax -> ceramist 2
constexpr int PfmNi = 3;   // model -> wax -> metal -> ceramist 1 -> ceramist 2
} // namespace DayData

namespace DayOrders {
inline const DayOrder Ahmed{"أحمد سالم", "Ahmed Salem", 1, 1, "5101", "0551000001", 42, 1,
                            {{11, DayData::ZirconiaCrown}, {21, DayData::ZirconiaCrown}}};
inline const DayOrder Fatima{"فاطمة ناصر", "Fatima Nasser", 1, 1, "5102", "0551000002", 35, 2,
                             {{14, DayData::MetalCeramic}, {16, DayData::MetalCeramic}, {15, DayData::MetalCeramic, true}}};
inline const DayOrder Khalid{"خالد عمر", "Khalid Omar", 2, 2, "7201", "0551000003", 58, 1,
                             {{36, DayData::MetalCeramic}}};
inline const DayOrder Sara{"سارة حمد", "Sara Hamad", 2, 2, "7202", "0551000004", 29, 2,
                           {{46, DayData::MetalCeramic}}};

// Orders of seeded materials, told beside the day.
inline const DayOrder Nora{"نورة صالح", "Nora Saleh", 1, 1, "5103", "0551000005", 51, 2, {{21, DayData::Acrylic}}};
inline const DayOrder Yousef{"يوسف علي", "Yousef Ali", 2, 2, "7203", "0551000006", 47, 1, {{36, DayData::PfmNi}}};

// The day's orders.
inline const QList<DayOrder> &All()
{
    static const QList<DayOrder> orders{Ahmed, Fatima, Khalid, Sara};
    return orders;
}
} // namespace DayOrders

// The English patient names of the day's orders.
inline QStringList DayOrderPatients()
{
    QStringList names;
    for (const DayOrder &order : DayOrders::All())
        names << QString::fromUtf8(order.patientE);
    return names;
}
