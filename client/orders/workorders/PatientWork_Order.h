#pragma once

#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "client/orders/workorders/PatientWorkOrderRules.h"

#include <array>
#include <functional>

class QLineEdit;
class QTimeEdit;
class Tx11CheckBox;
class Tx11FixedDropList;
class Tx11SpeedButton;

// The patient of one order, its delivery date and the trials the doctor asked for: the fit
// test, the colour test and up to four laboratory tests with one time and date. Saving writes
// the order's patient columns and its LabTest_Details rows and closes the screen.
class TPatientWorkOrder : public TScreenForm
{
    Q_OBJECT

public:
    explicit TPatientWorkOrder(int orderId, QWidget *parent = nullptr);

    int OrderId() const { return m_orderId; }
    QSize sizeHint() const override;

    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnClose;
    QLineEdit *xPatientNameA;
    QLineEdit *xPatientNameE;
    QLineEdit *xPatientPhone;
    QLineEdit *xPatientAge;
    Tx11FixedDropList *xGender_id;
    Tx11CheckBox *cbAppLab;
    QWidget *PApplab;
    Tx11CheckBox *cbColorLab;
    QWidget *PColorLab;
    Tx11CheckBox *cbLabTest;
    QWidget *PLabTest;
    std::array<Tx11CheckBox *, LabTestSlots> cbLT{};
    std::array<QWidget *, LabTestSlots> P{};
    std::array<Tx11FixedDropList *, LabTestSlots> LT{};
    QTimeEdit *sTestTime1;

    DateBoxField xDeliveryDate;
    DateBoxField xAppDate;
    DateBoxField xColorDate;
    DateBoxField xTestDate1;

private:
    void FormBeforeOpen() override;
    QWidget *buildPatient();
    QWidget *buildTrials();
    void addDateField(QWidget *parent, DateBoxField &field, const QString &boxName, const QString &buttonName,
                      const std::function<int(int date, int today)> &refusal);
    void showDate(DateBoxField &field, int date);
    void clearScreen();
    void loadOrder();
    void loadLabTests();
    PatientOrder collectOrder() const;
    LabTestChoice collectLabTests() const;
    void save();

    int m_orderId;
};

// Opens the patient work order of the order, or brings the open one to the front.
void OpenPatientWorkOrder(int orderId);
