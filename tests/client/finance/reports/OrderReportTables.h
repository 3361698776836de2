#pragma once

// The tables that the order reports' queries read, as small as their tests need them: the orders
// with their centres, doctors, statuses and steps, and the centres Al Noor (1) and Hope (2). Each
// test adds its Work_Order table and its rows.
inline const char *const OrderReportTables =
    "CREATE TABLE Orders (Order_id INTEGER PRIMARY KEY, Center_id INTEGER, Doctor_id INTEGER,"
    " Order_StatusId INTEGER, Received_id TEXT, Patient_name_a TEXT, Patient_name_e TEXT, Delivery_date INTEGER,"
    " Is_Holded INTEGER DEFAULT 0, ToUser_id INTEGER DEFAULT 0);"
    "CREATE TABLE Centers (Center_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
    "CREATE TABLE Doctors (Doctor_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
    "CREATE TABLE Orders_Status (Order_StatusId INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
    "CREATE TABLE Order_Details (TransType INTEGER, TransID INTEGER, Order_id INTEGER, Trans_date INTEGER);"
    "INSERT INTO Centers VALUES (1, 'مركز النور', 'Al Noor Centre'), (2, 'مركز الأمل', 'Hope Centre');";
