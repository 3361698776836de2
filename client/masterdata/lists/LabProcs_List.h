#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/DetailRows.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/masterdata/lists/ListRows.h"
#include "platform/dataset/DataSource.h"

class Tx11dbFixedDropList;
class Tx60DBGrid;

// The laboratory's departments (screen key LabProcs_List) in an editable grid, and below it the
// users of the current department, from whom the approval offers the technician of an order.
// The seeded departments 1 to 8 do not change, and none of the ten seeded ones is deleted.
class TLabProcsList : public TScreenForm
{
    Q_OBJECT

public:
    explicit TLabProcsList(QWidget *parent = nullptr);

    DataSet &db() const { return m_departments.rows(); }
    DataSet &db1() const { return m_users.rows(); }

    Tx60DBGrid *G;
    ListButtons bar;
    Tx60DBGrid *G2;
    ListButtons usersBar;
    Tx11dbFixedDropList *xUser_id;

    // The size the window opens with.
    QSize sizeHint() const override;
    // The departments are read again unless the user is editing a department or a user of one.
    void ReloadAfterLogin() override;

protected:
    void FormBeforeOpen() override;

private:
    void bindDepartments();

    ListRows m_departments;
    DetailRows m_users;
};

// Opens a new window of the departments when the user may open it.
void OpenLabProcsList();
