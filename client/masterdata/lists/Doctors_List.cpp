/*
 * Builds the doctors pick list with phone edits for the doctor and the nurse and a centre drop
 * list that cannot be edited; new rows start in the centre given to the constructor. The drop
 * list's choices are read from the Centers table when the form is about to open, before the base
 * class opens the list. PickDoctor passes its centre to the list it builds.
 */
#include "client/masterdata/lists/Doctors_List.h"

#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/masterdata/lists/PickListDesigns.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// The centre's list takes the panel's width, as the names do.
constexpr int FreeWidth = 0;

} // namespace

TDoctorsList::TDoctorsList(int centerId, QWidget *parent)
    : TPickListForm(DoctorsListDesign(), QStringLiteral("رقم الطبيب"), QStringLiteral("Doctor #"), parent)
{
    xDr_Phone = AddPhoneEdit(QStringLiteral("xDr_Phone"), QStringLiteral("Dr_Phone"), QStringLiteral("هاتف الطبيب"),
                             QStringLiteral("Dr.Phone"));
    xCenter_id = AddBound<Tx11dbFixedDropList>(QStringLiteral("اسم المركز"), QStringLiteral("Center name"),
                                               QStringLiteral("xCenter_id"), QStringLiteral("Center_id"));
    xNurse_Phone = AddPhoneEdit(QStringLiteral("xNurse_Phone"), QStringLiteral("Nurse_Phone"),
                                QStringLiteral("هاتف الممرضه"), QStringLiteral("Nurse Phone"));
    xCenter_id->setFixedSize(FreeWidth);
    // The centre is shown but not edited here; StartNewRowsWith gives each new row the caller's
    // centerId.
    KeepReadOnly(xCenter_id);
    StartNewRowsWith(QStringLiteral("Center_id"), centerId);
}

void TDoctorsList::FormBeforeOpen()
{
    // The choices are filled before the base class opens the rows, with codes from Center_id and
    // names from Name_e or Name_a.
    FillDbFixedDropList(CurrentSession().data(), *xCenter_id,
                        CodeNamesSql(QStringLiteral("Centers"), QStringLiteral("Center_id")),
                        QStringLiteral("Center_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    // The field is bound only after the drop list holds its choices.
    xCenter_id->setDataField(QStringLiteral("Center_id"));
    TPickListForm::FormBeforeOpen();
}

bool PickDoctor(int &doctorId, int centerId)
{
    return PickFromList(ScreenKeys::Doctors_List, doctorId,
                        [centerId](QWidget *owner) { return std::make_unique<TDoctorsList>(centerId, owner); });
}
