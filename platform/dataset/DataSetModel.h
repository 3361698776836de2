#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class DataSource;
class Field;

// Presents the rows of a data source's dataset to Qt's item views, one column per field.
// Cells are read straight from the dataset's rows as they are painted; nothing is copied, so
// a view scrolls a dataset of any size at the cost of the rows it shows. Editing a cell moves
// the dataset to that row, puts it into edit state and sets the field's text.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    // The fields shown, by name; empty (the default) shows every visible field. A name the
    // dataset lacks keeps its column, which stays empty, so that columns keep their places.
    void setColumns(const QStringList &fieldNames);
    const QStringList &columns() const { return m_columnNames; }
    // Null for an empty column.
    Field *fieldAt(int column) const;

    // Receives a refusal of an edit made through setData, which Qt gives no way to throw.
    // Without one, the refusal goes to the warning log.
    void setErrorHandler(std::function<void(const std::exception &)> handler) { m_errorHandler = std::move(handler); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The dataset's current row moved (-1: none).
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;

    void reset();
    void refreshAll();
    void refreshCurrentRow();
    bool validIndex(const QModelIndex &index) const;

    std::unique_ptr<Link> m_link;
    QStringList m_columnNames;
    QList<Field *> m_fields;
    int m_rows = 0;
    std::function<void(const std::exception &)> m_errorHandler;
};
