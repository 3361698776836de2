#pragma once

#include <QString>
#include <functional>

class DataSet;
class DataSource;
class Field;

// What a dataset tells the controls bound to it.
enum class DataEventKind {
    StateChanged,    // opened, closed, or entered or left edit or insert
    DataSetChanged,  // rows or their values changed as a whole (post, cancel, delete, filter...)
    DataSetScrolled, // the current row moved
    RecordChanged,   // a value of the current row changed (field null: the whole row)
    UpdateRecord,    // controls write their pending text into their fields now
    CheckBrowseMode, // the dataset is about to leave edit or insert
    LayoutChanged,   // the field list changed
    FocusControl,    // the control of this field should take the focus (after a refusal)
    RowsAboutToBeInserted,
    RowsInserted,
    RowsAboutToBeRemoved,
    RowsRemoved,
};

struct DataEvent
{
    DataEventKind kind;
    Field *field = nullptr;
    int first = 0; // rows (0-based) for the row events, the distance of a scroll
    int last = 0;
};

// A control's connection to a data source. Subclasses override the notifications they need;
// a link keeps track of whether its dataset is active and editing and reports the changes.
// Notifications must not throw: a control catches its own failures.
class DataLink
{
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;

    bool isActive() const { return m_active; }
    bool isEditing() const { return m_editing; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Puts the dataset into edit state when the source allows it (auto edit); true when the
    // dataset is editing afterwards.
    bool edit();
    // Asks every control of the dataset to write its pending text.
    void updateRecord();
    // Has this link's own control write its pending text; the other controls keep theirs.
    void updateOwnData();

protected:
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled(int distance);
    virtual void recordChanged(Field *field);
    virtual void updateData() {}
    virtual void checkBrowseMode() {}
    virtual void layoutChanged();
    virtual void focusControl(Field *field);
    virtual void rowsAboutToBeInserted(int first, int last);
    virtual void rowsInserted() {}
    virtual void rowsAboutToBeRemoved(int first, int last);
    virtual void rowsRemoved() {}

private:
    friend class DataSource;
    void dataEvent(const DataEvent &event);
    void updateState();

    DataSource *m_source = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

// The link of a control that shows and edits one field. The control supplies callbacks:
// onDataChange to show the field's value again, onUpdateData to write its pending text, and
// optionally onEditingChange, onActiveChange and onFocusControl.
class FieldDataLink : public DataLink
{
public:
    FieldDataLink() = default;

    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // The bound field, or null when the dataset is closed or has no field of that name.
    Field *field() const { return m_field; }

    // The control's text differs from the field; cleared whenever the field is shown again.
    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }
    bool canModify() const;
    // Starts editing when the field can be modified; true when the control may write its
    // field now (never for a field it cannot modify, even while the row is edited).
    bool edit();
    // Escape: shows the field's value again, or cancels the dataset when nothing was typed.
    void reset();

    std::function<void()> onDataChange;
    std::function<void()> onUpdateData;
    std::function<void()> onEditingChange;
    std::function<void()> onActiveChange;
    std::function<void()> onFocusControl;

protected:
    void activeChanged() override;
    void editingChanged() override;
    void dataSetChanged() override;
    void recordChanged(Field *field) override;
    void updateData() override;
    void layoutChanged() override;
    void focusControl(Field *field) override;

private:
    void updateField();
    void dataChange();

    QString m_fieldName;
    Field *m_field = nullptr;
    bool m_modified = false;
};
