#pragma once

#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "client/orders/workorders/WorkOrderScreen.h"

class Tx11FixedDropList;

// The preparation work order (screen key PrepareWork_Order): the order's header, the teeth chart
// on which the job order is written tooth by tooth, and the order-level entries. Saving a tooth
// writes its row and the order's entries, sets the order waiting for approval and records that
// step in its history.
class TPrepareWorkOrder : public TWorkOrderScreen
{
    Q_OBJECT

public:
    explicit TPrepareWorkOrder(int orderId, QWidget *parent = nullptr);

    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnPatientWorkOrder;
    Tx11SpeedButton *btnBarcodePrint;

    Tx11FixedDropList *xDescriptionID;
    Tx11TabSheet *Page_2;
    Tx11TabSheet *Page_3;
    QPlainTextEdit *xRemarks;

    // Saves the chosen tooth and the order's entries, after the tooth's check and the user's
    // consent; ends at the first statement the server refuses. With no tooth chosen, the
    // order's entries and the doctor's remarks alone, when they were changed.
    void SaveTooth();
    // Previews the order's label.
    void PrintLabel();

private:
    void loadOrder() override;
    QWidget *buildOrderEntries();
    void showOrderEntries(const OrderEntries &entries);
    OrderEntries typedEntries() const;
    void showDescriptionPicture();
    void saveOrderEntries(const OrderEntries &entries);
    // Writes the order's entries and the doctor's remarks, with a tooth (0: none) also its row
    // and the order's approval; false when the server refused (its error shown, nothing written).
    bool writeOrderEntries(const OrderEntries &entries, int tooth);
    // True when nothing unsaved (the teeth's entries, the order's entries, the doctor's remarks)
    // would be lost, or the user agrees to lose it; the unsaved teeth are named.
    bool mayLeave() const;
    void closeWithLabel();

    OrderEntries m_savedEntries; // the order's entries as loaded or last saved
    OrderSteps::OrderState m_loaded; // the order's state as loaded or left by the last save
    bool m_leaving = false;      // the user already agreed to close
};

// Opens the preparation work order of the order as a child of the main window when the user may
// open it; an open one, whichever order it shows, is brought to the front instead.
void OpenPrepareWorkOrder(int orderId);
