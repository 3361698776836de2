/*
 * Relays a dataset's events to the data links attached to it and to Qt signals, and tells them the
 * dataset's state. setDataSet moves the source from one dataset to another through detachSource
 * and attachSource, then announces a state change. While the source is disabled, only StateChanged
 * events pass and state() reports Inactive. The destructor detaches from the dataset and clears
 * each link's source pointer before that link updates its state.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"

DataSource::DataSource(QObject *parent) : QObject(parent)
{
}

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->detachSource(this);
    m_dataSet = nullptr;
    // The loop runs over a copy, so it stays valid if m_links changes while a link updates its
    // state.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        link->m_source = nullptr;
        link->updateState();
    }
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detachSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attachSource(this);
    // This is sent even when the new dataset is null, so links and listeners see the state turn
    // Inactive.
    dataEvent(DataEvent{DataEventKind::StateChanged});
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    dataEvent(DataEvent{DataEventKind::StateChanged});
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    if (m_autoEdit && state() == DataSetState::Browse)
        m_dataSet->edit();
}

void DataSource::dataEvent(const DataEvent &event)
{
    // StateChanged passes even while disabled, so that setEnabled(false) reaches the links and
    // they see Inactive.
    if (!m_enabled && event.kind != DataEventKind::StateChanged)
        return;
    notifyLinks(event);
    switch (event.kind) {
    case DataEventKind::StateChanged:
        emit stateChanged();
        break;
    case DataEventKind::RecordChanged:
        emit dataChanged(event.field);
        break;
    case DataEventKind::DataSetChanged:
    case DataEventKind::DataSetScrolled:
    case DataEventKind::LayoutChanged:
        emit dataChanged(nullptr);
        break;
    case DataEventKind::UpdateRecord:
        emit updateData();
        break;
    default:
        break;
    }
}

void DataSource::attach(DataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::detach(DataLink *link)
{
    m_links.removeAll(link);
}

void DataSource::notifyLinks(const DataEvent &event)
{
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links) {
        // A link detached by an earlier link's handler in this same round is skipped.
        if (m_links.contains(link))
            link->dataEvent(event);
    }
}
