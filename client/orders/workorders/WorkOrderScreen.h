#pragma once

#include "client/core/ScreenBase.h"
#include "client/orders/order/OrderHeaderView.h"
#include "client/orders/order/WorkOrderParts.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"

#include <initializer_list>
#include <memory>

class DataSet;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class TeethChartPanel;
struct OrderMoveStep;
class Tx11Edit;
class Tx11PageControl;
class Tx11SpeedButton;
class Tx11TabSheet;

// A screen of one order's teeth at a step of its work: the buttons on top (the screen's own,
// then Close), below them a body that scrolls up and down under the order's header, the teeth
// chart, and a row of the screen's own panels beside the pages of the chosen tooth. The order is
// read at before-open by loadOrder, which a move found stale calls again; the form fits the main
// window's screens area once loaded.
class TWorkOrderScreen : public TScreenForm
{
    Q_OBJECT

public:
    TeethChartPanel *chart() const { return m_chart; }
    int OrderId() const { return m_orderId; }

    Tx11SpeedButton *btnPrint;
    Tx11SpeedButton *btnClose;
    OrderHeaderView *header;
    // The order's teeth alignment in a picture.
    QLabel *ImgToothDescription = nullptr;
    Tx11Edit *xGumCount = nullptr;
    Tx11Edit *xShCount = nullptr;
    Tx11Edit *xGoldWeight = nullptr;
    Tx11Edit *xEmaxType = nullptr;
    Tx11PageControl *Pages;
    // The chosen tooth's entries, captioned with its number.
    Tx11TabSheet *Page_1;

protected:
    // The chart writes its tooth rows through the provider.
    TWorkOrderScreen(const ScreenDesign &design, int orderId, const QString &toothRowProvider, QWidget *parent);

    // The row of buttons on top: those given, in order, then Close at the far end.
    void addToolBar(std::initializer_list<QWidget *> buttons);
    // The body below the buttons: the header (with the widget beside it, when given), the chart
    // and the row that the screen fills with its panels and the pages.
    QHBoxLayout *buildBody(QWidget *besideHeader = nullptr);
    // The doctor's remarks of the order and the technician's remarks of the tooth as pages after
    // the tooth's page.
    struct RemarksPages {
        Tx11TabSheet *doctorRemarks;
        Tx11TabSheet *techRemarks;
        QPlainTextEdit *doctorMemo;
    };
    RemarksPages addRemarksPages(const QString &techRemarksCaptionE);
    // The order-level boxes, with their captions for the screen to lay out.
    OrderEntryBoxes makeEntryBoxes(QWidget *parent);
    void makeDentalPicture(QWidget *parent, QSize size);
    // The memo of the message written into the order's history with a move.
    QPlainTextEdit *addMessageMemo(QWidget *parent, QVBoxLayout *column, int height);

    // Reads the order's row and shows its header.
    std::unique_ptr<DataSet> openOrder(const QString &provider, const QString &sql);
    void showEntryBoxes(const OrderEntries &entries);
    // No tooth chosen: the tooth's page has no caption.
    void clearToothPage();

    // Sends the move built by OrderMoves; true when it moved. An order that another user moved
    // since it was loaded is said so and read again.
    bool move(const OrderMoveStep &step);

    // The screen's loading of its order, at before-open and after a stale move.
    virtual void loadOrder() = 0;

private:
    void FormBeforeOpen() final;
    void toothLoaded(int tooth);

    int m_orderId;
    TeethChartPanel *m_chart;
};

// Shows the screen in the main window with the frame of a dialog: a title and the close box, no
// buttons to shrink or grow it.
void ShowInDialogFrame(TWorkOrderScreen *screen);
