#include "client/core/ScreenBase.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

// The caption panel shows "&" only when it is doubled; a single one marks a hot key.
QString PanelText(const QString &caption)
{
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ScreenBase::ScreenBase(QWidget *form, const ScreenDesign &design)
{
    form->setObjectName(design.name);
    form->setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(form);
    Fx->setOptions(design.options);
    Fx->setCaption_a(design.captionA);
    Fx->setCaption_e(design.captionE);
    m_column = new QVBoxLayout(form);
    if (design.captionPanel)
        m_column->addWidget(GradientCaptionPanel(form, PanelText(design.captionA), PanelText(design.captionE)));
    // The form component switches the menu captions only when the language changes.
    Fx->setBeforeOpen([this, form](QObject *, bool &) {
        form->setLayoutDirection(QGuiApplication::layoutDirection());
        Fx->BiMenuItems().UpdateAllMenus();
        try {
            FormBeforeOpen();
        } catch (const SilentAbort &) {
            throw;
        } catch (const std::exception &error) {
            ShowError(form->objectName() + QStringLiteral(": ") + ShownText(error));
            Abort();
        }
    });
}

void ScreenBase::AbortOnRefusal(int refusal) const
{
    if (refusal != 0)
        ShowErrorAbort(Fx->GetBiString(refusal));
}

void RequireScreenRight(const QString &screenKey, const QString &action)
{
    if (!HasPermission(screenKey, action))
        ShowErrorAbort(BiDiText(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                QStringLiteral("You do not have permission to do this task")));
}
