/*
 * Builds the controls that the report filter dialogs share and wires their foot.
 * FinishReportDialog adds Ok and Cancel, then hooks the date picker onto the given date boxes
 * through both their button signal and a left-click filter.
 */
#include "client/finance/reports/ReportFilterParts.h"

#include "client/core/ClientDates.h"
#include "client/core/ScreenParts.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/utils/VirtualKeys.h"

#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/uiutils/Guard.h"

#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs its action on each left-button release over the control. It is parented to the control, so
// it is deleted with it.
class ClickAction : public QObject
{
public:
    ClickAction(QWidget *control, std::function<void()> action) : QObject(control), m_action(std::move(action))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Guarded(m_action);
        // Returning false lets the control handle the release as well.
        return false;
    }

private:
    std::function<void()> m_action;
};

void PickDatesOnClick(QWidget *form, std::initializer_list<Tx11EditButton *> boxes)
{
    const auto pickInto = [](Tx11EditButton *box) {
        int date = 0;
        // A picker that returns no day, or a day of 0 or less, leaves the box as it was.
        if (PickDate(date, false) && date > 0)
            box->setText(IntDateToSlashText(date));
    };
    for (Tx11EditButton *box : boxes) {
        ConnectGuarded(box, &Tx11EditButton::buttonClicked, form, pickInto);
        OnLeftClick(box, [box, pickInto] { pickInto(box); });
    }
}

} // namespace

Tx11EditButton *ReportDateEdit(const QString &name)
{
    auto *edit = new Tx11EditButton;
    edit->setObjectName(name);
    // The pattern allows any length, including empty text, so only the characters are checked
    // here. Whether the text is a date is left to the refusal functions.
    static const QRegularExpression typed(QStringLiteral("[0-9/ ]*"));
    edit->setValidator(new QRegularExpressionValidator(typed, edit));
    FitEditButtonToDates(edit);
    return edit;
}

void OnLeftClick(QWidget *control, std::function<void()> action)
{
    new ClickAction(control, std::move(action));
}

Tx60LookupCombo *ReportChoice(const QString &name)
{
    auto *combo = new Tx60LookupCombo;
    combo->setObjectName(name);
    combo->setLimitToList(true);
    return combo;
}

std::optional<int> ChosenId(const Tx60LookupCombo *combo)
{
    bool number = false;
    const int id = combo->Data().toInt(&number);
    // Data that is no whole number, such as the empty data that ClearFilters sets, gives none; "7"
    // gives 7.
    return number ? std::optional<int>(id) : std::nullopt;
}

ReportDialogButtons FinishReportDialog(QWidget *dialog, QVBoxLayout *column,
                                       std::initializer_list<Tx11EditButton *> dateBoxes, std::function<void()> ok)
{
    ReportDialogButtons buttons{SpeedButton(dialog, QStringLiteral("btnOk"), QStringLiteral("موافق"),
                                            QStringLiteral("Ok"), VirtualKey::Return),
                                SpeedButton(dialog, QStringLiteral("btnCancel"), QStringLiteral("إهمال"),
                                            QStringLiteral("Cancel"), VirtualKey::Escape)};
    // The stretch pushes the button row to the foot of the column.
    column->addStretch(1);
    column->addLayout(DialogButtonRow({buttons.ok, buttons.cancel}));
    ConnectGuarded(buttons.ok, &QToolButton::clicked, dialog, std::move(ok));
    ConnectGuarded(buttons.cancel, &QToolButton::clicked, dialog, [dialog] { dialog->close(); });
    PickDatesOnClick(dialog, dateBoxes);
    return buttons;
}
