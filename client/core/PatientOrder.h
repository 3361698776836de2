#pragma once

#include <QString>

// The patient's columns of an order, as the patient work order checks and saves them. Dates are
// Gregorian yyyymmdd, 0 for none.
struct PatientOrder {
    QString nameA;
    QString nameE;
    QString phone;
    int genderId = 0;
    int age = 0;
    int deliveryDate = 0;
    bool applicableTest = false;
    int applicableDate = 0;
    bool colorTest = false;
    int colorDate = 0;
    bool labTest = false;
};
