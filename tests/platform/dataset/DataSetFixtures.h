#pragma once

#include "platform/core/Errors.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSet.h"

#include <QStringList>
#include <gtest/gtest.h>

// Three orders with a key, a short name, an amount, a count, remarks and a flag.
inline DataPacket OrdersPacket()
{
    DataPacket packet;
    packet.fields = {
        {"Order_id", FieldType::Integer, 0, true, false, true},
        {"Name_e", FieldType::String, 20, false, false, false},
        {"Amount", FieldType::Money, 0, false, false, false},
        {"Qty", FieldType::SmallInt, 0, false, false, false},
        {"Remarks", FieldType::Memo, 0, false, false, false},
        {"Done", FieldType::Boolean, 0, false, false, false},
    };
    const auto money = [](const char *text) { return QVariant::fromValue(Money::fromString(text)); };
    packet.rows = {
        {qlonglong(1), "alpha", money("10.5"), qlonglong(2), QVariant(), false},
        {qlonglong(2), "beta", money("20"), qlonglong(1), "fragile", true},
        {qlonglong(3), "gamma", money("0.25"), qlonglong(4), QVariant(), false},
    };
    return packet;
}

// A provider over one table held in memory. Deltas travel through their JSON form, as they do
// on the wire; each change is matched by its keys, and a modify also by the old values it
// carries, so that a change made meanwhile by someone else is refused.
class MemoryProvider : public DataProvider
{
public:
    explicit MemoryProvider(DataPacket initial = OrdersPacket()) : table(std::move(initial)) {}

    DataPacket table;
    int fetches = 0;
    int applies = 0;

    DataPacket fetchData(const QString &) override
    {
        ++fetches;
        return DataPacket::fromJson(table.toJson());
    }

    ApplyResult applyUpdates(const QString &, const Delta &sent, int maxErrors) override
    {
        ++applies;
        const Delta delta = Delta::fromJson(sent.toJson());
        DataPacket work = table;
        ApplyResult result;
        for (int i = 0; i < delta.changes.size(); ++i) {
            const QString error = applyOne(work, delta.changes[i]);
            if (!error.isEmpty())
                result.errors.append({i, error, 1});
        }
        if (maxErrors < 0 || result.errors.size() <= maxErrors)
            table = work;
        return result;
    }

    // The row of the table with that key, or -1.
    int rowOf(qlonglong orderId) const
    {
        for (int i = 0; i < table.rows.size(); ++i) {
            if (table.rows[i][0].toLongLong() == orderId)
                return i;
        }
        return -1;
    }

private:
    static int find(const DataPacket &work, const FieldValues &keys, const FieldValues &olds)
    {
        for (int i = 0; i < work.rows.size(); ++i) {
            bool same = true;
            for (const FieldValues *values : {&keys, &olds}) {
                for (const FieldValue &value : *values)
                    same = same && SameFieldValue(work.rows[i][IndexOfFieldDef(work.fields, value.field)], value.value);
            }
            if (same)
                return i;
        }
        return -1;
    }

    static QString applyOne(DataPacket &work, const RowChange &change)
    {
        if (change.kind == ChangeKind::Insert) {
            QList<QVariant> row(work.fields.size());
            for (const FieldValue &value : change.newValues)
                row[IndexOfFieldDef(work.fields, value.field)] = value.value;
            if (find(work, {{"Order_id", row[0]}}, {}) >= 0)
                return QStringLiteral("Duplicate key %1").arg(row[0].toString());
            work.rows.append(row);
            return {};
        }
        const int index = find(work, change.keys, change.oldValues);
        if (index < 0)
            return QStringLiteral("Record not found or changed by another user");
        if (change.kind == ChangeKind::Delete)
            work.rows.removeAt(index);
        for (const FieldValue &value : change.newValues)
            work.rows[index][IndexOfFieldDef(work.fields, value.field)] = value.value;
        return {};
    }
};

// Every dataset event by name, with the state the dataset was in when it fired.
class EventLog
{
public:
    explicit EventLog(DataSet &dataSet)
    {
        DataSetEvents &e = dataSet.events;
        hook(e.beforeOpen, "beforeOpen");
        hook(e.afterOpen, "afterOpen");
        hook(e.beforeClose, "beforeClose");
        hook(e.afterClose, "afterClose");
        hook(e.beforeScroll, "beforeScroll");
        hook(e.afterScroll, "afterScroll");
        hook(e.beforeInsert, "beforeInsert");
        hook(e.afterInsert, "afterInsert");
        hook(e.beforeEdit, "beforeEdit");
        hook(e.afterEdit, "afterEdit");
        hook(e.beforePost, "beforePost");
        hook(e.afterPost, "afterPost");
        hook(e.beforeCancel, "beforeCancel");
        hook(e.afterCancel, "afterCancel");
        hook(e.beforeDelete, "beforeDelete");
        hook(e.afterDelete, "afterDelete");
        hook(e.onNewRecord, "onNewRecord");
    }

    // The events since the last call.
    QStringList take() { return std::exchange(m_events, {}); }

private:
    void hook(DataSetEvents::Handler &handler, const char *name)
    {
        handler = [this, name](DataSet &set) { m_events.append(QString::fromLatin1(name) + u':' + stateName(set.state())); };
    }

    static QString stateName(DataSetState state)
    {
        switch (state) {
        case DataSetState::Inactive:
            return "inactive";
        case DataSetState::Browse:
            return "browse";
        case DataSetState::Edit:
            return "edit";
        case DataSetState::Insert:
            return "insert";
        default:
            return "other";
        }
    }

    QStringList m_events;
};

// The message of the AppError that the call throws; fails the test when it throws none.
template <typename Call>
QString ErrorOf(Call &&call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.message();
    }
    ADD_FAILURE() << "no AppError was thrown";
    return QString();
}
