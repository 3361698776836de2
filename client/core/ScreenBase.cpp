#include "client/core/ScreenBase.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The caption panel shows "&" only when it is doubled; a single one marks a hot key.
QString PanelText(const QString &caption)
{
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A body that asks for the room its content wants, and for its content's width at least; only
// its height may be given up to the scroll bar.
class BodyScrollArea : public QScrollArea
{
public:
    explicit BodyScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("ScrollingBody"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(),
                QScrollArea::minimumSizeHint().height()};
    }
};

// The room that the main window's screens area gives the form inside its window; an invalid
// size when the form is not in a shown area.
QSize RoomInScreensArea(const QWidget *form)
{
    const auto *frame = qobject_cast<const QMdiSubWindow *>(form->parentWidget());
    const QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area || !area->isVisible())
        return {};
    const QMargins margins = frame->contentsMargins();
    return area->viewport()->size().shrunkBy(margins);
}

} // namespace

ScreenBase::ScreenBase(QWidget *form, const ScreenDesign &design) : m_form(form)
{
    form->setObjectName(design.name);
    form->setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(form);
    Fx->setOptions(design.options);
    Fx->setCaption_a(design.captionA);
    Fx->setCaption_e(design.captionE);
    m_column = new QVBoxLayout(form);
    if (design.captionPanel) {
        Tx11Panel *caption = GradientCaptionPanel(form, PanelText(design.captionA), PanelText(design.captionE));
        if (design.captionColor != 0) {
            caption->setObjectName(QStringLiteral("FormCap"));
            caption->setGradFill(false);
            caption->setColor(design.captionColor);
        }
        m_column->addWidget(caption);
    }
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

QWidget *ScreenBase::ScrollingBody()
{
    if (!m_body) {
        m_body = new BodyScrollArea(m_form);
        auto *content = new QWidget(m_body);
        content->setObjectName(QStringLiteral("Body"));
        m_body->setWidget(content);
        m_column->addWidget(m_body, 1);
    }
    return m_body->widget();
}

void ScreenBase::FixToScreensArea()
{
    // The body scrolls rather than squeezing what it holds below the height it asks for: a page
    // control does not count its pages' least heights.
    if (m_body)
        m_body->widget()->setMinimumHeight(m_body->widget()->sizeHint().height());
    QSize size = m_form->sizeHint();
    const QSize room = RoomInScreensArea(m_form);
    if (room.isValid()) {
        if (size.height() > room.height() && m_body) {
            // The scroll bar takes its width from the body, not from its content.
            size.rwidth() += m_body->verticalScrollBar()->sizeHint().width();
            size.setHeight(room.height());
        }
        size = size.boundedTo(room).expandedTo(m_form->minimumSizeHint());
    }
    m_form->setFixedSize(size);
    if (room.isValid()) {
        auto *frame = static_cast<QMdiSubWindow *>(m_form->parentWidget());
        frame->resize(frame->sizeHint());
        Fx->LoadFormPosition();
    }
}

void ScreenBase::AbortOnRefusal(int refusal, const FocusTarget &focusTarget) const
{
    if (refusal != 0)
        ShowErrorAbort(Fx->GetBiString(refusal), focusTarget);
}

void RequireScreenRight(const QString &screenKey, const QString &action)
{
    if (!HasPermission(screenKey, action))
        ShowErrorAbort(NoPermissionRefusal().shown());
}
