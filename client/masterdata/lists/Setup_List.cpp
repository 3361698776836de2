/*
 * Builds the launcher design of the setup reference lists. It pairs each button's name and Arabic
 * and English captions with a function that opens that list. Most buttons open a reference list or
 * a picture list straight from the list's design, and a few call a named opener.
 */
#include "client/masterdata/lists/Setup_List.h"

#include "client/masterdata/lists/LabProcs_List.h"
#include "client/masterdata/lists/MaterialProcs_List.h"
#include "client/masterdata/lists/PictureListForm.h"
#include "client/masterdata/lists/PrimaryMaterials_List.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "client/masterdata/lists/ReferenceListForm.h"
#include "foundation/vocabulary/ScreenKeys.h"

// The design is a function-local static, so it is built on the first call and every later caller
// gets the same object. Its buttons are listed in window order and laid out three to a row, so the
// seventeen buttons fill six rows and the last row holds two.
const LauncherDesign &SetupListDesign()
{
    // The lists in the window's order, three to a row.
    static const LauncherDesign design{
        {QStringLiteral("SetupList"), QStringLiteral("قائمة التجهيز"), QStringLiteral("Setup List"),
         FoAutoCenter | FoSavePosition | FoAutoFree},
        ScreenKeys::Setup_List,
        {
            {"btnMaterilas", "المواد", "Materials List", OpenMaterialProcsList},
            {"btnLabProcs", "مراحل تنفيذ العمل", "Lab Procs List", OpenLabProcsList},
            {"btnLabTestTypes", "إجراءات المرضى بالمعمل", "Lab Test Types",
             [] { OpenReferenceList(LabTestTypesListDesign()); }},
            {"btnPrepareColors", "لون السن المحضر", "Prepare Colors",
             [] { OpenReferenceList(PrepareColorsListDesign()); }},
            {"btnCeramiColors", "الوان الخزف", "Ceramic Colors", [] { OpenReferenceList(CeramicColorsListDesign()); }},
            {"btnUnits", "الوحدات", "Units List", [] { OpenReferenceList(UnitsListDesign()); }},
            {"btnWorkTypes", "نوع العمل", "Work Types List", [] { OpenReferenceList(WorkTypesListDesign()); }},
            {"btnTeeth", "الأسنان", "Teeth List", [] { OpenPictureList(TeethListDesign()); }},
            {"btnTeethDescrition", "صفة الأسنان", "Teeth description",
             [] { OpenPictureList(TeethDescriptionListDesign()); }},
            {"btnAbutmentTypes", "أنواع الدعامات", "Abutment Types",
             [] { OpenReferenceList(AbutmentTypesListDesign()); }},
            {"btnPrimaryMaterials", "المواد الأولية", "Primary Materials", OpenPrimaryMaterialsList},
            {"btnContactPoints", "نقاط التماس", "Contact Points", [] { OpenPictureList(ContactPointsListDesign()); }},
            {"btnSaddleRelations", "دميه فوق السرج", "Saddle Relations",
             [] { OpenPictureList(SaddleRelationsListDesign()); }},
            {"btnCorresRelations", "العلاقة مع المقابل", "Corres. Relations",
             [] { OpenReferenceList(CorrespondRelationListDesign()); }},
            {"btnInternalColors", "الملونات الداخلية", "Internal Colors",
             [] { OpenReferenceList(InternalColorsListDesign()); }},
            {"btnGumColors", "الوان اللثه", "Gum Colors", [] { OpenReferenceList(GumColorsListDesign()); }},
            {"btnImplantSys", "نظام الزراعة", "Implant system", [] { OpenReferenceList(ImplantSysListDesign()); }},
        },
        3,
        {570, 424},
        false};
    // Callers keep only a reference, which stays valid for the life of the program because the
    // design is static.
    return design;
}
