/*
 * Builds the centres pick list, adding an address memo and a phone edit bound to the centre's
 * fields beside the base form's own controls. PickCenter runs the shared pick dialog under the
 * Centers_List screen key and hands it a factory that builds this list.
 */
#include "client/masterdata/lists/Centers_List.h"

#include "client/masterdata/lists/PickListDesigns.h"
#include "foundation/dataaware/Tx11dbMemo.h"
#include "foundation/vocabulary/ScreenKeys.h"

TCentersList::TCentersList(QWidget *parent)
    : TPickListForm(CentersListDesign(), QStringLiteral("رقم المركز"), QStringLiteral("Center #"), parent)
{
    xAddress = AddBound<Tx11dbMemo>(QStringLiteral("العنوان"), QStringLiteral("Address"), QStringLiteral("xAddress"),
                                    QStringLiteral("Address"));
    // The memo gets a fixed height of 80 instead of taking the height the layout would give it.
    xAddress->setFixedHeight(80);
    xPhone = AddPhoneEdit(QStringLiteral("xPhone"), QStringLiteral("Phone"), QStringLiteral("رقم الهاتف"),
                          QStringLiteral("Phone"));
}

bool PickCenter(int &centerId)
{
    // The factory builds the list under the owner widget that PickFromList passes in.
    return PickFromList(ScreenKeys::Centers_List, centerId,
                        [](QWidget *owner) { return std::make_unique<TCentersList>(owner); });
}
