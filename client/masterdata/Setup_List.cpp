#include "client/masterdata/Setup_List.h"

#include "client/core/ScreenParts.h"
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
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>

namespace {

const QString SetupListKey = QStringLiteral("Setup_List");

struct LauncherButton
{
    const char *name;
    const char *english;
    const char *arabic;
    void (*open)();
};

// The lists in the window's order.
const LauncherButton Buttons[] = {
    {"btnMaterilas", "Materials List", "المواد", OpenMaterialProcsList},
    {"btnLabProcs", "Lab Procs List", "مراحل تنفيذ العمل", OpenLabProcsList},
    {"btnLabTestTypes", "Lab Test Types", "إجراءات المرضى بالمعمل", OpenLabTestTypesList},
    {"btnPrepareColors", "Prepare Colors", "لون السن المحضر", OpenPrepareColorsList},
    {"btnCeramiColors", "Ceramic Colors", "الوان الخزف", OpenCeramicColorsList},
    {"btnUnits", "Units List", "الوحدات", OpenUnitsList},
    {"btnWorkTypes", "Work Types List", "نوع العمل", OpenWorkTypesList},
    {"btnTeeth", "Teeth List", "الأسنان", OpenTeethList},
    {"btnTeethDescrition", "Teeth description", "صفة الأسنان", OpenTeethDescriptionList},
    {"btnAbutmentTypes", "Abutment Types", "أنواع الدعامات", OpenAbutmentTypesList},
    {"btnPrimaryMaterials", "Primary Materials", "المواد الأولية", OpenPrimaryMaterialsList},
    {"btnContactPoints", "Contact Points", "نقاط التماس", OpenContactPointsList},
    {"btnSaddleRelations", "Saddle Relations", "دميه فوق السرج", OpenSaddleRelationsList},
    {"btnCorresRelations", "Corres. Relations", "العلاقة مع المقابل", OpenCorrespondRelationList},
    {"btnInternalColors", "Internal Colors", "الملونات الداخلية", OpenInternalColorsList},
    {"btnGumColors", "Gum Colors", "الوان اللثه", OpenGumColorsList},
    {"btnImplantSys", "Implant system", "نظام الزراعة", OpenImplantSysList},
};

constexpr int ButtonColumns = 3;

} // namespace

TSetupList::TSetupList(QWidget *parent)
    : TScreenForm({QStringLiteral("SetupList"), QStringLiteral("قائمة التجهيز"), QStringLiteral("Setup List"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent)
{
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    ConnectGuarded(btnClose, &QAbstractButton::clicked, this, [this] { close(); });
    auto *topBar = new QHBoxLayout;
    topBar->addWidget(btnClose);
    topBar->addStretch();
    Column()->addLayout(topBar);

    auto *grid = new QGridLayout;
    int index = 0;
    for (const LauncherButton &list : Buttons) {
        Tx11SpeedButton *button = SpeedButton(this, QString::fromLatin1(list.name), QString::fromUtf8(list.arabic),
                                              QString::fromUtf8(list.english));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ConnectGuarded(button, &QAbstractButton::clicked, this, [open = list.open] { open(); });
        grid->addWidget(button, index / ButtonColumns, index % ButtonColumns);
        m_listButtons.append(button);
        ++index;
    }
    Column()->addLayout(grid, 1);
    resize(FrameWidth, FrameHeight);
}

void TSetupList::FormBeforeOpen()
{
    if (!HasPermission(SetupListKey, QStringLiteral("Open")))
        Abort();
}

void OpenSetupList()
{
    if (!HasPermission(SetupListKey, QStringLiteral("Open")))
        return;
    auto *launcher = new TSetupList;
    ShowScreen(launcher);
    // The size holds for the whole window: the screen's frame when it has one, else the form.
    QWidget *window = qobject_cast<QMdiSubWindow *>(launcher->parentWidget());
    if (!window)
        window = launcher;
    window->setFixedSize(TSetupList::FrameWidth, TSetupList::FrameHeight);
}
