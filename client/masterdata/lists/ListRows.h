#pragma once

#include "client/masterdata/lists/ReferenceListRules.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DataSet.h"

#include <QPointer>

#include <memory>

class QWidget;
class ScreenBase;
class Tx11dbSpeedButton;

// A reference list's dataset with its rules in force, for the form that shows it:
// - the screen key's "Add" and "Edit" rights before a row is added or edited, "Delete" before
//   one is deleted (the refusal pair, then a silent abort);
// - a new row takes the next key; the design's checks run before a post;
// - every posted row and every deletion goes to the server at once; a failed send shows the
//   server's error and brings the rows back as they were before the change;
// - a row that other tables use is not deleted (the in-use message); the confirmation, when the
//   design has one, comes last;
// - the Delete button, when given, is enabled only on a row that no other table uses.
// The form's messages (Fx) are filled from the design. A form adds its own steps by wrapping
// the handlers in rows().events after the binding is made.
class ListRows
{
public:
    ListRows(ScreenBase &screen, ListDesign design);
    ~ListRows();

    ListRows(const ListRows &) = delete;
    ListRows &operator=(const ListRows &) = delete;

    const ListDesign &design() const { return m_design; }
    DataSet &rows() const { return *m_rows; }
    DataSource *source() { return &m_source; }

    // The controls that a refusal focuses (ListFocus::List, NameA, NameE).
    void setFocusTargets(QWidget *list, QWidget *nameA = nullptr, QWidget *nameE = nullptr);
    // Enabled by the in-use rule at every move of the current row.
    void setDeleteButton(Tx11dbSpeedButton *button);

    // Reads the rows through the design's provider and SQL. A failure shows "Error: " and its
    // text and leaves the dataset closed.
    void open();
    // The screen's "Open" right.
    bool mayOpen() const;

    // Shows the message and aborts, focusing the refusal's control.
    [[noreturn]] void refuse(const ListRefusal &refusal) const;
    // The rights refusal and a silent abort when the user lacks the right (Add, Edit, Delete).
    void requireRight(const QString &action) const;
    // Sends the pending changes and has the server read the provider again; true when sent. A
    // failure shows the server's error and brings the rows back as they were.
    bool send();

private:
    void bindEvents();
    void updateDeleteButton();
    QWidget *focusTarget(ListFocus focus) const;

    ScreenBase &m_screen;
    ListDesign m_design;
    std::unique_ptr<DataSet> m_rows;
    DataSource m_source;
    QPointer<QWidget> m_listControl;
    QPointer<QWidget> m_nameAControl;
    QPointer<QWidget> m_nameEControl;
    QPointer<Tx11dbSpeedButton> m_deleteButton;
    bool m_rowDeletable = false;
};
