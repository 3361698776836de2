/*
 * A Qt table model over the dataset reached through a DataLink subclass: Link turns the link's
 * notifications into model resets, dataChanged ranges, row insert and remove brackets and
 * currentRowChanged signals. Columns are resolved in reset, either every visible field or the
 * names set by setColumns, with null entries for names the dataset lacks. m_rows caches the row
 * count shown to views and changes only in reset and between the begin and end calls of inserts
 * and removals, so Qt never sees a count out of step with its notifications. data and setData
 * reach a cell's row through a RowScope or by moving the dataset there.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QtDebug>

class DataSetModel::Link : public DataLink
{
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void activeChanged() override { m_model.reset(); }
    void dataSetChanged() override { m_model.refreshAll(); }
    void layoutChanged() override { m_model.reset(); }
    // Views count rows from zero while recNo counts from one.
    void dataSetScrolled(int) override { emit m_model.currentRowChanged(dataSet()->recNo() - 1); }
    void recordChanged(Field *) override { m_model.refreshCurrentRow(); }
    void rowsAboutToBeInserted(int first, int last) override { m_model.beginInsertRows(QModelIndex(), first, last); }
    void rowsInserted() override
    {
        // The count is updated before endInsertRows so views querying rowCount on that signal see
        // the new size.
        m_model.m_rows = dataSet()->recordCount();
        m_model.endInsertRows();
    }
    void rowsAboutToBeRemoved(int first, int last) override { m_model.beginRemoveRows(QModelIndex(), first, last); }
    void rowsRemoved() override
    {
        m_model.m_rows = dataSet()->recordCount();
        m_model.endRemoveRows();
    }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
}

DataSetModel::~DataSetModel() = default;

DataSource *DataSetModel::dataSource() const
{
    return m_link->dataSource();
}

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    // Columns and row count are rebuilt from the new source's dataset, or emptied when it is
    // inactive.
    reset();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    m_columnNames = fieldNames;
    reset();
}

Field *DataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : nullptr;
}

void DataSetModel::reset()
{
    beginResetModel();
    m_fields.clear();
    DataSet *set = m_link->dataSet();
    if (m_link->isActive() && set) {
        if (m_columnNames.isEmpty()) {
            for (Field *field : set->fields()) {
                if (field->isVisible())
                    m_fields.append(field);
            }
        } else {
            for (const QString &name : m_columnNames)
                m_fields.append(name.isEmpty() ? nullptr : set->findField(name));
        }
    }
    m_rows = m_link->isActive() && set ? set->recordCount() : 0;
    endResetModel();
    // Reports -1 when there is no active dataset, otherwise recNo less one.
    emit currentRowChanged(m_link->isActive() && set ? set->recNo() - 1 : -1);
}

void DataSetModel::refreshAll()
{
    DataSet *set = m_link->dataSet();
    // A changed row count cannot be sent as dataChanged, so the model resets; otherwise every cell
    // is marked, e.g. 3 rows and 2 columns give the range (0,0) to (2,1).
    if (set->recordCount() != m_rows) {
        reset();
        return;
    }
    if (m_rows > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
    emit currentRowChanged(set->recNo() - 1);
}

void DataSetModel::refreshCurrentRow()
{
    const int row = m_link->dataSet()->recNo() - 1;
    // With no current row recNo gives row -1, which is skipped.
    if (row >= 0 && row < m_rows && !m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

bool DataSetModel::validIndex(const QModelIndex &index) const
{
    const DataSet *set = m_link->dataSet();
    // Checks the live record count as well as m_rows, since the dataset may shrink before the
    // model hears of it; a null field makes the cell invalid.
    return index.isValid() && m_link->isActive() && set && index.row() < m_rows && index.row() < set->recordCount()
           && index.column() < m_fields.size() && m_fields[index.column()];
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!validIndex(index))
        return QVariant();
    const Field *field = m_fields[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // The scope points the dataset at the cell's row for the field reads below.
        const DataSet::RowScope scope(*m_link->dataSet(), index.row());
        try {
            return role == Qt::DisplayRole ? field->displayText() : field->text();
        } catch (const std::exception &error) {
            // A value that cannot be shown is painted as its error rather than stopping the view.
            return QString::fromUtf8(error.what());
        }
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field->alignment());
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size()) {
        if (const Field *field = m_fields[section])
            return field->displayLabel();
        return m_columnNames.value(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!validIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the link allows editing and the field can be modified;
    // validIndex has already ruled out a null field.
    if (!m_link->isReadOnly() && m_fields[index.column()]->canModify())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags also rejects invalid indexes, so the column lookup below is in range.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        DataSet *set = m_link->dataSet();
        Field *field = m_fields[index.column()];
        Bookmark target;
        {
            // The scope is used only to learn the bookmark of the cell's row.
            const DataSet::RowScope scope(*set, index.row());
            target = set->bookmark();
        }
        // Leaving the current row may post or drop it and shift the rows below: go by bookmark.
        if (set->bookmark() != target) {
            // Any pending edit is settled before moving; if that removed the target row, the edit
            // is refused.
            set->checkBrowseMode();
            if (!set->bookmarkValid(target))
                return false;
            set->gotoBookmark(target);
        }
        // If the dataset cannot enter edit state the value is dropped and false returned.
        if (!m_link->edit())
            return false;
        field->setText(value.toString());
        return true;
    } catch (const std::exception &error) {
        if (m_errorHandler)
            m_errorHandler(error);
        else if (!dynamic_cast<const SilentAbort *>(&error))
            qWarning().noquote() << error.what();
        return false;
    }
}
