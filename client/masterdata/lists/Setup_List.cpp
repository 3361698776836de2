#include "client/masterdata/lists/Setup_List.h"

#include "client/masterdata/lists/AbutmentTypes_List.h"
#include "client/masterdata/lists/CeramicColors_List.h"
#include "client/masterdata/lists/ContactPoints_List.h"
#include "client/masterdata/lists/CorrespondRelation_List.h"
#include "client/masterdata/lists/GumColors_List.h"
#include "client/masterdata/lists/ImplantSys_List.h"
#include "client/masterdata/lists/InternalColors_List.h"
#include "client/masterdata/lists/LabProcs_List.h"
#include "client/masterdata/lists/LabTestTypes_List.h"
#include "client/masterdata/lists/MaterialProcs_List.h"
#include "client/masterdata/lists/PrepareColors_List.h"
#include "client/masterdata/lists/PrimaryMaterials_List.h"
#include "client/masterdata/lists/SaddleRelations_List.h"
#include "client/masterdata/lists/TeethDescription_List.h"
#include "client/masterdata/lists/Teeth_List.h"
#include "client/masterdata/lists/Units_List.h"
#include "client/masterdata/lists/WorkTypes_List.h"

namespace {

const QString SetupListKey = QStringLiteral("Setup_List");

// The lists in the window's order.
const QList<LauncherButton> Buttons = {
    {"btnMaterilas", "المواد", "Materials List", OpenMaterialProcsList},
    {"btnLabProcs", "مراحل تنفيذ العمل", "Lab Procs List", OpenLabProcsList},
    {"btnLabTestTypes", "إجراءات المرضى بالمعمل", "Lab Test Types", OpenLabTestTypesList},
    {"btnPrepareColors", "لون السن المحضر", "Prepare Colors", OpenPrepareColorsList},
    {"btnCeramiColors", "الوان الخزف", "Ceramic Colors", OpenCeramicColorsList},
    {"btnUnits", "الوحدات", "Units List", OpenUnitsList},
    {"btnWorkTypes", "نوع العمل", "Work Types List", OpenWorkTypesList},
    {"btnTeeth", "الأسنان", "Teeth List", OpenTeethList},
    {"btnTeethDescrition", "صفة الأسنان", "Teeth description", OpenTeethDescriptionList},
    {"btnAbutmentTypes", "أنواع الدعامات", "Abutment Types", OpenAbutmentTypesList},
    {"btnPrimaryMaterials", "المواد الأولية", "Primary Materials", OpenPrimaryMaterialsList},
    {"btnContactPoints", "نقاط التماس", "Contact Points", OpenContactPointsList},
    {"btnSaddleRelations", "دميه فوق السرج", "Saddle Relations", OpenSaddleRelationsList},
    {"btnCorresRelations", "العلاقة مع المقابل", "Corres. Relations", OpenCorrespondRelationList},
    {"btnInternalColors", "الملونات الداخلية", "Internal Colors", OpenInternalColorsList},
    {"btnGumColors", "الوان اللثه", "Gum Colors", OpenGumColorsList},
    {"btnImplantSys", "نظام الزراعة", "Implant system", OpenImplantSysList},
};

constexpr int ButtonColumns = 3;

// The launcher's design row.
const LauncherDesign Design{
    {QStringLiteral("SetupList"), QStringLiteral("قائمة التجهيز"), QStringLiteral("Setup List"),
     FoAutoCenter | FoSavePosition | FoAutoFree},
    SetupListKey, Buttons, ButtonColumns, {570, 424}, false};

} // namespace

TSetupList::TSetupList(QWidget *parent) : TLauncherForm(Design, parent)
{
}

void OpenSetupList()
{
    OpenLauncher(Design, [] { return new TSetupList; });
}
