#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class Tx11dbEdit;
class Tx11dbFixedDropList;

// The primary materials of the stock, edited in a panel: names, base unit and cost. The
// quantities are the stock documents' business and are not shown.
class TPrimaryMaterialsList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TPrimaryMaterialsList(QWidget *parent = nullptr);

    Tx11dbEdit *xPMaterial_id;
    Tx11dbEdit *xName_a;
    Tx11dbEdit *xName_e;
    Tx11dbFixedDropList *xUnit_id;
    Tx11dbEdit *xCost;

private:
    void BeforeRowsOpen() override;
    void AfterRowsOpen() override;
};

void OpenPrimaryMaterialsList();
