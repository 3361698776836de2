#include "client/core/ScreenBase.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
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

bool HoldsEntries(const DataSet &dataSet)
{
    return dataSet.isEditing() || dataSet.updatesPending();
}

// A screen may close another while it reloads, so each is looked at only when its turn comes. A
// screen in the MDI area counts while its frame is open, minimised too.
void ReloadOpenScreens()
{
    QList<QPointer<QWidget>> frames;
    if (QMdiArea *area = ScreensArea()) {
        for (QMdiSubWindow *window : area->subWindowList(QMdiArea::CreationOrder))
            frames.append(window);
    }
    for (QWidget *window : QApplication::topLevelWidgets())
        frames.append(window);
    for (const QPointer<QWidget> &frame : std::as_const(frames)) {
        if (!frame || frame->isHidden())
            continue;
        auto *window = qobject_cast<QMdiSubWindow *>(frame.data());
        if (auto *screen = dynamic_cast<ScreenBase *>(window ? window->widget() : frame.data()))
            Guarded([screen] { screen->ReloadAfterLogin(); });
    }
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
