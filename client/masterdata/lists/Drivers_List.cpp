/*
 * Builds the drivers' pick list on the shared pick-list form, with a phone edit and an active
 * check box bound to each row, and offers it as a picker through the shared pick routine.
 */
#include "client/masterdata/lists/Drivers_List.h"

#include "client/masterdata/lists/PickListDesigns.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/vocabulary/ScreenKeys.h"

TDriversList::TDriversList(QWidget *parent)
    : TPickListForm(DriversListDesign(), QStringLiteral("رقم السائق"), QStringLiteral("Driver #"), parent)
{
    xPhone = AddPhoneEdit(QStringLiteral("xPhone"), QStringLiteral("Phone"), QStringLiteral("رقم الهاتف"),
                          QStringLiteral("Phone"));
    xIs_active = AddBound<Tx11dbCheckBox>({}, {}, QStringLiteral("xIs_active"), QStringLiteral("Is_active"));
    xIs_active->setCaption_a(QStringLiteral("متاح"));
    xIs_active->setCaption_e(QStringLiteral("Active"));
    // Every row the user adds starts with Is_active set to true.
    StartNewRowsWith(QStringLiteral("Is_active"), true);
}

bool PickDriver(int &driverId)
{
    return PickFromList(ScreenKeys::Drivers_List, driverId,
                        [](QWidget *owner) { return std::make_unique<TDriversList>(owner); });
}
