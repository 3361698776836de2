/*
 * Builds the reference-list launcher. The Buttons table gives each button's object name, its
 * Arabic and English captions and the opener it calls. TLauncherForm receives the table and
 * ButtonColumns under the SetupListKey screen key. OpenSetupList checks the launcher's own Open
 * right and shows it at the class's frame size; each list then checks its own right when its
 * opener runs.
 */
#include "client/masterdata/Setup_List.h"

#include "client/masterdata/AbutmentTypes_List.h"
#include "client/masterdata/CeramicColors_List.h"
#include "client/masterdata/ContactPoints_List.h"
#include "client/masterdata/CorrespondRelation_List.h"
#include "client/masterdata/GumColors_List.h"
#include "client/masterdata/ImplantSys_List.h"
#include "client/masterdata/InternalColors_List.h"
#include "client/masterdata/LabProcs_List.h"
#include "client/masterdata/LabTestTypes_List.h"
#include "client/masterdata/MaterialProcs_List.h"
#include "client/masterdata/PrepareColors_List.h"
#include "client/masterdata/PrimaryMaterials_List.h"
#include "client/masterdata/SaddleRelations_List.h"
#include "client/masterdata/TeethDescription_List.h"
#include "client/masterdata/Teeth_List.h"
#include "client/masterdata/Units_List.h"
#include "client/masterdata/WorkTypes_List.h"
#include "foundation/common/ScreenPermissions.h"

namespace {

// Serves both as the launcher's screen key and as the key whose Open right OpenSetupList checks.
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

// The number of button columns handed to TLauncherForm with the table.
constexpr int ButtonColumns = 3;

} // namespace

TSetupList::TSetupList(QWidget *parent)
    : TLauncherForm({QStringLiteral("SetupList"), QStringLiteral("قائمة التجهيز"), QStringLiteral("Setup List"),
                     FoAutoCenter | FoSavePosition | FoAutoFree},
                    SetupListKey, Buttons, ButtonColumns, parent)
{
}

void OpenSetupList()
{
    // Without the right, nothing is built or shown.
    if (!HasPermission(SetupListKey, QStringLiteral("Open")))
        return;
    // The launcher is created on the heap and handed to ShowLauncher with the frame size from the
    // class constants.
    ShowLauncher(new TSetupList, {TSetupList::FrameWidth, TSetupList::FrameHeight});
}
