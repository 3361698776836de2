#pragma once

#include "platform/dataset/ColumnPacket.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetFields.h"
#include "platform/dataset/DataSetRows.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class DataProvider;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

struct DataSetEvents
{
    using Handler = std::function<void(DataSet &)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeScroll, afterScroll;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
    Handler beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
    Handler beforeRefresh, afterRefresh;
    // The new row is current; values set here do not count as the user's changes.
    Handler onNewRecord;
    // Fills the calculated fields of the current row (state CalcFields).
    Handler onCalcFields;
};

// Rows of typed fields in memory with a cursor, edited row by row and sent back as a delta.
//
// Rows come from a data packet, fetched from the provider of providerName() or given with
// setData(). The rows as read are stored by column; a row that is edited, inserted or deleted
// keeps its values of its own beside them until the dataset is read again (DataSetRows). Fields
// declared before opening (with createField and its siblings) stay across opens (DataSetFields).
//
// Every change is kept in a change log until applyUpdates() writes it through the provider,
// cancelUpdates() throws it away or mergeChangeLog() accepts it. Refusals throw AppError; an
// event handler may throw (SilentAbort included) to stop the operation it precedes.
class DataSet : public QObject
{
    Q_OBJECT

    using Slot = DataSetRows::Slot;
    static constexpr Slot NoRow = DataSetRows::NoRow;
    using RowStatus = DataSetRows::Status;
    using Overlay = DataSetRows::Overlay;

public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Declared fields; only while the dataset is closed.
    template <typename F, typename... Args>
    F *createField(Args &&...args)
    {
        return addTyped<F>(FieldKind::Data, {}, std::forward<Args>(args)...);
    }
    template <typename F, typename... Args>
    F *createCalculatedField(Args &&...args)
    {
        return addTyped<F>(FieldKind::Calculated, {}, std::forward<Args>(args)...);
    }
    template <typename F, typename... Args>
    F *createLookupField(const LookupDefinition &lookup, Args &&...args)
    {
        return addTyped<F>(FieldKind::Lookup, lookup, std::forward<Args>(args)...);
    }
    Field *addField(std::unique_ptr<Field> field, FieldKind kind = FieldKind::Data, const LookupDefinition &lookup = {});
    // Columns of an empty dataset opened without a provider or packet.
    void setFieldDefs(const FieldDefs &defs);

    int fieldCount() const { return m_fields.count(); }
    Field *field(int index) const { return m_fields.at(index); }
    const std::vector<Field *> &fields() const { return m_fields.all(); }
    // By name ignoring letter case: null, or AppError "Field 'x' not found".
    Field *findField(const QString &name) const;
    Field &fieldByName(const QString &name) const;
    // "A;B" as their fields, each required to exist.
    QList<Field *> fieldList(const QString &names) const;
    // The definitions of the data fields, in order.
    FieldDefs fieldDefs() const;

    void setProvider(DataProvider *provider) { m_provider = provider; }
    DataProvider *provider() const { return m_provider; }
    void setProviderName(const QString &name) { m_providerName = name; }
    const QString &providerName() const { return m_providerName; }

    // From the provider when there is one, else empty on the declared fields or field defs.
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    // Opens on these rows (closing first); the change log starts empty.
    void setData(const DataPacket &packet);
    // The rows as they are now, data fields only; pending changes included.
    DataPacket data() const;
    // Reads the rows again from the provider, staying on the same row where its keys are still
    // there. Refused while changes are pending.
    void refresh();

    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    // Values of the row in edit or insert were changed since it entered that state.
    bool isModified() const { return m_modified; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool canModify() const { return isActive() && !m_readOnly; }

    void first();
    void last();
    void next();
    void prior();
    // Moves by up to distance rows; answers how far it went.
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); }
    // 1-based position of the current row; 0 when there is none.
    int recNo() const { return m_current + 1; }
    void setRecNo(int recNo);

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Leaves edit or insert: posts a modified row, cancels an untouched one.
    void checkBrowseMode();
    // Asks the controls to write their pending text into the fields.
    void updateRecord();

    // Rows with pending changes.
    int changeCount() const;
    bool updatesPending() const { return changeCount() > 0; }
    Delta delta() const;
    // Sends the delta to the provider and accepts what it wrote. When more than maxErrors
    // changes fail (negative: no limit) nothing is written, the log stays as it was and the
    // first failure's message is thrown. Answers the number of failed changes, which stay in
    // the log.
    int applyUpdates(int maxErrors);
    const QList<UpdateError> &lastUpdateErrors() const { return m_lastUpdateErrors; }
    // Back to the rows as last read or applied.
    void cancelUpdates();
    // Takes the rows as they are now as read: the log empties without writing anything.
    void mergeChangeLog();

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark &bookmark);
    bool bookmarkValid(const Bookmark &bookmark) const;
    // Order of two rows in the dataset: negative, 0 or positive.
    int compareBookmarks(const Bookmark &a, const Bookmark &b) const;

    // Moves to the first row whose fields ("A;B") hold the values; false leaves the cursor.
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions options = {});
    // The result fields ("X" or "X;Y" for a list) of the first row that matches; null when none
    // does. The cursor does not move.
    QVariant lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields) const;

    // Rows for which the filter answers false are hidden while filtered. The filter reads the
    // row through the fields (state Filter). Changing either goes to the first row.
    void setFilter(std::function<bool(DataSet &)> filter);
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // While disabled, bound controls hear nothing; enabling tells them everything changed.
    void disableControls();
    void enableControls();

    DataSetEvents events;

    // Makes another visible row current for reading through the fields, without scrolling
    // or events (grids paint rows this way). Writes stay refused while it lasts.
    class RowScope
    {
    public:
        RowScope(const DataSet &dataSet, int row);
        ~RowScope();
        RowScope(const RowScope &) = delete;
        RowScope &operator=(const RowScope &) = delete;

    private:
        const DataSet &m_dataSet;
        Slot m_saved;
    };

private:
    friend class Field;
    friend class DataSource;
    friend class RowScope;

    template <typename F, typename... Args>
    F *addTyped(FieldKind kind, const LookupDefinition &lookup, Args &&...args)
    {
        auto field = std::make_unique<F>(std::forward<Args>(args)...);
        F *raw = field.get();
        addField(std::move(field), kind, lookup);
        return raw;
    }

    // Opening and loading.
    // Takes the packet's columns.
    void openOn(ColumnPacket *packet);
    // Moves the packet's columns in; the packet keeps its fields.
    void loadRows(ColumnPacket &packet);
    void clearRows();

    // The view and the calculated fields.
    Slot activeRow() const;
    void rebuildView();
    bool passesFilter(Slot slot);
    void removeFromView(int index);
    void calculateRow(Slot slot);
    void calculateAll();

    // Editing and field access.
    void insertRow(bool atEnd);
    void restoreEditValues();
    void discardPendingInsert();
    void checkRequiredFields();
    QVariant fieldValue(const Field &field) const;
    bool fieldIsNull(const Field &field) const;
    QVariant fieldOldValue(const Field &field) const;
    void checkFieldWritable(const Field &field) const;
    void writeFieldValue(Field &field, const QVariant &value);

    // Searching.
    bool matches(Slot slot, const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const;
    int findRow(const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const;

    // The change log.
    QVariantList keyValuesOf(Slot slot) const;
    FieldValues changeValues(Slot slot, bool original, bool keysOnly) const;

    // Checks.
    void checkActive() const;
    void checkInactive() const;
    void checkCanModify() const;
    void checkNotEmpty() const;

    // Notifications.
    void setState(DataSetState state);
    void notify(const DataEvent &event);
    void notify(DataEventKind kind, Field *field = nullptr, int first = 0, int last = 0);
    void fire(const DataSetEvents::Handler &handler);
    void attachSource(DataSource *source);
    void detachSource(DataSource *source);

    DataSetFields m_fields{*this};
    DataSetRows m_rows;
    std::vector<Slot> m_view; // the visible rows
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    mutable Slot m_scopeRow = NoRow;

    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    bool m_readOnly = false;
    QList<QVariant> m_editSaved; // values of the edited row before the edit
    bool m_editMadeOverlay = false; // the edited row had no values of its own before the edit
    Bookmark m_beforeInsert;        // the row to return to when an insert is cancelled

    std::function<bool(DataSet &)> m_filter;
    bool m_filtered = false;

    DataProvider *m_provider = nullptr;
    QString m_providerName;
    QList<UpdateError> m_lastUpdateErrors;

    QList<DataSource *> m_sources;
    int m_disableCount = 0;
    bool m_disabledWasActive = false;
    bool m_disabledWasEditing = false;
};
