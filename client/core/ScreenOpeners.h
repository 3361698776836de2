#pragma once

#include <QHash>
#include <QString>

#include <functional>

// What a screen of one family opens of another, found by the opened screen's key. The program
// fills the table from its screen table at start, so a family reaches another family's screens
// without including their headers. A key with no opener opens nothing.
struct ScreenOpeners
{
    // A screen on its own, e.g. the orders list report "Rep_403".
    QHash<QString, std::function<void()>> screens;
    // A screen of one record: an order in its work-order, delivery or reception screen, a cash
    // deposit or draw by its number (0 for a new one).
    QHash<QString, std::function<void(int id)>> records;
    // A collect or outlay voucher of an order and its centre: an existing one by its number, a
    // new one for -1. Answers the number of the voucher saved, 0 for none.
    QHash<QString, std::function<int(int orderId, int centerId, int voucherId)>> orderVouchers;
    // A list where the user may add a row and pick one, narrowed by a parent row (a doctor's
    // centre) where it has one: true with the picked id, false with the id as it was.
    QHash<QString, std::function<bool(int &id, int parentId)>> pickers;
};

// The table in use.
ScreenOpeners &Openers();

void OpenScreenByKey(const QString &key);
void OpenRecordIn(const QString &key, int id);
int OpenOrderVoucher(const QString &key, int orderId, int centerId, int voucherId);
bool PickIn(const QString &key, int &id, int parentId = 0);
