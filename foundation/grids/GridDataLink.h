#pragma once

#include "foundation/grids/CustomDBGrid.h"
#include "foundation/utils/Log.h"

#include <QScopeGuard>

// The grid's connection to its data source. Notifications must not throw, so a failure is
// reported once the event loop is back.
class TxCustomDBGrid::Link : public DataLink
{
public:
    explicit Link(TxCustomDBGrid &grid) : m_grid(grid) {}

    bool modified = false; // the editor's text differs from the field
    bool inUpdateData = false;

    // Writes the editor's pending text into the field.
    void writePending()
    {
        if (!modified)
            return;
        inUpdateData = true;
        const auto done = qScopeGuard([this] { inUpdateData = false; });
        m_grid.UpdateData();
        modified = false;
    }

protected:
    void activeChanged() override
    {
        run([this] { m_grid.LinkActive(isActive()); });
        modified = false;
    }
    void dataSetChanged() override
    {
        run([this] { m_grid.DataChanged(); });
        modified = false;
    }
    void dataSetScrolled(int distance) override
    {
        run([this, distance] { m_grid.Scroll(distance); });
    }
    void layoutChanged() override
    {
        run([this] { m_grid.linkLayoutChanged(); });
    }
    void editingChanged() override
    {
        run([this] { m_grid.EditingChanged(); });
    }
    void recordChanged(Field *field) override
    {
        run([this, field] { m_grid.RecordChanged(field); });
        modified = false;
    }
    void updateData() override
    {
        run([this] { writePending(); });
    }
    void focusControl(Field *field) override
    {
        run([this, field] { m_grid.focusControl(field); });
    }

private:
    template <typename Body>
    void run(Body body) noexcept
    {
        try {
            body();
        } catch (const std::exception &error) {
            m_grid.reportLater(error);
        } catch (...) {
            WriteLogLine(QStringLiteral("Grid: unknown failure in a data notification"));
        }
    }

    TxCustomDBGrid &m_grid;
};
