#pragma once

#include "platform/dataset/DataLink.h"

#include <QList>
#include <QObject>

enum class DataSetState;

// Connects a dataset to the controls that show it. A disabled source looks closed to them.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether typing in a bound control puts the dataset into edit state; on by default.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    DataSetState state() const;
    // Edit state on the controls' behalf, when auto edit allows it and the dataset browses.
    void edit();

signals:
    void stateChanged();
    void dataChanged(Field *field);
    void updateData();

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(const DataEvent &event);
    void attach(DataLink *link);
    void detach(DataLink *link);
    void notifyLinks(const DataEvent &event);

    DataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    QList<DataLink *> m_links;
};
