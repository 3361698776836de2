/*
 * Attaches a component to a form widget and follows the form through the events it filters. On a
 * show it loads menu captions, position and language, and runs the before-open handler. A close is
 * checked against the close handler and the form's unsaved data, and a hide saves the placement
 * and may free the form. An application-wide filter shows each key press first to the form it is
 * typed on, which runs its hot-key chain and then its own key handler. Placement is kept in an ini
 * section named after the form and component, and FitPlacement brings it onto the screen or MDI
 * area.
 */
#include "foundation/controls/Tx11Form.h"

#include "foundation/controls/HotKeys.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace {

// Shows every key press to the hot-key chain of the form it is typed on, before the focused
// control sees it. A key press propagates to the parents of the control that ignores it,
// and every step passes the application's filters again: only the first receiver counts.
class KeyPreview : public QObject
{
public:
    using QObject::QObject;

    static void install()
    {
        // A single filter for the whole application, made again only if the one before was
        // destroyed.
        static QPointer<KeyPreview> filter;
        if (!filter && qApp) {
            filter = new KeyPreview(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // While a popup is open or a widget grabs the keyboard, keys go there untouched.
        if (QApplication::activePopupWidget() || QWidget::keyboardGrabber() || !isFirstReceiver(widget))
            return false;
        QWidget *form = Tx11Form::FormOf(widget);
        return form && Tx11Form::of(form)->HandleKeyDown(static_cast<QKeyEvent *>(event));
    }

private:
    static bool isFirstReceiver(const QWidget *widget)
    {
        // The focus widget of the typing window is the first receiver, or the window itself when
        // nothing in it has the focus.
        const QWidget *focus = widget->window()->focusWidget();
        return focus ? widget == focus : widget->isWindow();
    }
};

bool isMdiMainWindow(const QWidget *form)
{
    const auto *main = qobject_cast<const QMainWindow *>(form);
    return main && qobject_cast<const QMdiArea *>(main->centralWidget());
}

// A saved value that does not convert counts as missing.
int iniInteger(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // A missing key reads as the default, so it converts back to it.
    const int value = ReadIniValue(section, key, defaultValue).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool iniBoolean(const QString &section, const QString &key)
{
    const QString text = ReadIniValue(section, key, false).toString().trimmed();
    // "True" in any case is true; otherwise any non-zero integer is true, so "1" is true and
    // "False" (which converts to 0) is false.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return text.toInt() != 0;
}

void resetCursor()
{
    // Override cursors stack, so each one is taken off until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool holdsUnsavedData(const QObject *object)
{
    if (const auto *dataSet = qobject_cast<const DataSet *>(object))
        return dataSet->isModified();
    if (const auto *source = qobject_cast<const DataSource *>(object))
        return source->state() == DataSetState::Edit || source->state() == DataSetState::Insert;
    return false;
}

// Children are walked depth first in the order they were made; a form inside the form keeps
// its data to itself.
void collectDataObjects(const QObject *parent, QList<QObject *> &found)
{
    for (QObject *child : parent->children()) {
        // The child is listed before its own children are walked, so a nested form's own data
        // objects stay out while the form itself is still tested.
        if (qobject_cast<DataSet *>(child) || qobject_cast<DataSource *>(child))
            found.append(child);
        if (child->isWidgetType() && Tx11Form::of(static_cast<QWidget *>(child)))
            continue;
        collectDataObjects(child, found);
    }
}

QAction *findCommand(const QWidget *form, const QString &name)
{
    // A QAction of that name wins over a QMenu of the same name.
    if (auto *action = form->findChild<QAction *>(name))
        return action;
    if (auto *menu = form->findChild<QMenu *>(name))
        return menu->menuAction();
    return nullptr;
}

// Where a restored window must lie: the MDI area for a screen inside it (nowhere while the area
// is not shown and so has no size yet), else the available part of the screen under the point.
QRect availableArea(const QWidget *frame, const QPoint &point)
{
    if (const auto *window = qobject_cast<const QMdiSubWindow *>(frame)) {
        const QMdiArea *area = window->mdiArea();
        // The viewport's own coordinates, since a sub-window's position is relative to the area.
        return area && area->isVisible() ? QRect(QPoint(0, 0), area->viewport()->size()) : QRect();
    }
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The smallest size the window may take: its own minimum where one is set, else its layout's.
QSize minimumSizeOf(const QWidget *frame)
{
    const QSize set = frame->minimumSize();
    // An invalid size hint is -1 by -1; expanding to zero keeps it from giving a negative minimum.
    const QSize laidOut = frame->minimumSizeHint().expandedTo(QSize(0, 0));
    return QSize(set.width() > 0 ? set.width() : laidOut.width(), set.height() > 0 ? set.height() : laidOut.height());
}

} // namespace

QRect FitPlacement(const QRect &placement, const QSize &minimum, const QRect &available)
{
    // With no known area the size is only raised to the minimum and the position kept.
    if (available.isEmpty())
        return QRect(placement.topLeft(), placement.size().expandedTo(minimum));
    const QSize size = placement.size().boundedTo(available.size()).expandedTo(minimum);
    // Example: placement 1800,100 of 400x300 in a 1920x1040 area gives left = min(1800, 1520) =
    // 1520 and top = 100, so the window slides back inside.
    const int left = std::min(placement.x(), available.x() + available.width() - size.width());
    const int top = std::min(placement.y(), available.y() + available.height() - size.height());
    // When the minimum is wider than the area, left comes out negative (for example 1920 - 2000 =
    // -80) and is raised to the area's edge.
    return QRect(QPoint(std::max(left, available.x()), std::max(top, available.y())), size);
}

void TxBiMenuItems::SetItems(std::initializer_list<TxMenuItemRec> items)
{
    // Entries start unresolved; ResolveMenuItems fills their actions once the form's menus exist.
    FMenuItems.clear();
    for (const TxMenuItemRec &item : items)
        FMenuItems.append({nullptr, item.ItemName, item.CapA, item.CapE});
}

void TxBiMenuItems::ResolveMenuItems()
{
    for (TxMenuItemRec &entry : FMenuItems) {
        // An entry whose command is not found keeps whatever action it held before.
        if (QAction *item = findCommand(MyForm->OwnerForm(), entry.ItemName))
            entry.MenuItem = item;
    }
}

void TxBiMenuItems::UpdateAllMenus()
{
    const bool arabic = MyForm->Language() == Qt::RightToLeft;
    for (const TxMenuItemRec &entry : FMenuItems) {
        // A QPointer, so a command deleted since it was resolved is skipped.
        if (entry.MenuItem)
            entry.MenuItem->setText(arabic ? entry.CapA : entry.CapE);
    }
}

Tx11Form::Tx11Form(QWidget *form) : m_form(form), m_biMenuItems(this)
{
    if (of(form))
        ShowErrorAbort(QStringLiteral(".Create: Only one TxForm class is allowed for each form."));
    setParent(form);
    setObjectName(QStringLiteral("Fx"));
    // Setting the direction to its own value marks it as set explicitly, so it no longer follows
    // the parent or application by inheritance; only SetLanguage switches it after this.
    form->setLayoutDirection(form->layoutDirection());

    const bool mdi = isMdiMainWindow(form) || qobject_cast<QMdiSubWindow *>(form->parentWidget());
    // A screen of the MDI area, or its main window, remembers its place and size; any other form
    // centres itself.
    m_options = mdi ? TxFormOptions(FoSavePosition | FoSaveSize) : TxFormOptions(FoAutoCenter);

    m_language = form->layoutDirection();
    (m_language == Qt::RightToLeft ? m_captionA : m_captionE) = form->windowTitle();

    // The component sees the form's show, hide, close, activation, paint, resize and key events
    // before the form does.
    form->installEventFilter(this);
    KeyPreview::install();
}

Tx11Form::~Tx11Form()
{
    // Each show is saved once: a hide that already saved leaves nothing for the destructor.
    if (m_shown && !m_placementSaved)
        savePlacement();
}

Tx11Form *Tx11Form::of(const QWidget *form)
{
    // Only direct children are searched, so a form never reports the component of a form inside
    // it.
    return form ? form->findChild<Tx11Form *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A screen's frame in the MDI area belongs to the screen: it holds the focus when nothing inside
// the screen does.
QWidget *Tx11Form::FormOf(const QWidget *control)
{
    for (const QWidget *widget = control; widget; widget = widget->parentWidget()) {
        if (of(widget))
            return const_cast<QWidget *>(widget);
        // Checked before the window test, because a sub-window is not a window and the walk would
        // otherwise go on into the MDI area.
        if (const auto *frame = qobject_cast<const QMdiSubWindow *>(widget); frame && of(frame->widget()))
            return frame->widget();
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

void Tx11Form::setCaption_a(const QString &caption)
{
    if (caption == m_captionA)
        return;
    m_captionA = caption;
    // The title changes only when the caption belongs to the current language.
    if (m_language == Qt::RightToLeft)
        m_form->setWindowTitle(caption);
}

void Tx11Form::setCaption_e(const QString &caption)
{
    if (caption == m_captionE)
        return;
    m_captionE = caption;
    if (m_language != Qt::RightToLeft)
        m_form->setWindowTitle(caption);
}

void Tx11Form::SetLanguage(Qt::LayoutDirection value)
{
    if (m_langLocked)
        return;
    const bool formIsArabic = m_form->layoutDirection() == Qt::RightToLeft;
    // Nothing happens when either the stored language or the form's own direction already matches
    // the request.
    if (value == m_language || (value == Qt::RightToLeft) == formIsArabic)
        return;
    // Painting is held rather than the form hidden: hiding a dialog would end its exec().
    const bool painting = m_form->updatesEnabled();
    m_form->setUpdatesEnabled(false);
    m_language = value;
    m_form->setLayoutDirection(value);
    m_form->setWindowTitle(value == Qt::RightToLeft ? m_captionA : m_captionE);
    m_biMenuItems.UpdateAllMenus();
    // The earlier painting state is put back, so a caller that had held painting still holds it.
    m_form->setUpdatesEnabled(painting);
    // Only the active form announces the switch.
    if (isActiveForm())
        emit OnLangChange(this);
}

void Tx11Form::setTexture(const QPixmap &picture)
{
    m_texture = picture;
    m_form->update();
}

void Tx11Form::setTile(bool tile)
{
    m_tile = tile;
    m_form->update();
}

void Tx11Form::Loaded()
{
    // Runs once per component, whether the form's constructor or its first show calls it.
    if (m_loaded)
        return;
    m_loaded = true;
    m_biMenuItems.ResolveMenuItems();
    LoadFormPosition();
    // Runs after the position is loaded, so the switch comes last.
    SetLanguage(QGuiApplication::layoutDirection());
}

QWidget *Tx11Form::positionFrame() const
{
    if (auto *window = qobject_cast<QMdiSubWindow *>(m_form->parentWidget()))
        return window;
    return m_form;
}

QString Tx11Form::iniSection() const
{
    // The form's object name and ".Fx", for example "MainForm.Fx".
    return m_form->objectName() + QLatin1Char('.') + objectName();
}

void Tx11Form::LoadFormPosition()
{
    QWidget *frame = positionFrame();
    const QString section = iniSection();
    int left = frame->x();
    int top = frame->y();
    int width = frame->width();
    int height = frame->height();
    if (m_options & FoSaveSize) {
        // A missing size keeps the designed one. The minimum is no default here: a laid-out form
        // always has one, and opening at it would cramp every form that has no saved size yet.
        width = iniInteger(section, QStringLiteral("Width"), 0);
        if (width == 0)
            width = frame->width();
        height = iniInteger(section, QStringLiteral("Height"), 0);
        if (height == 0)
            height = frame->height();
    }
    if (m_options & FoSavePosition) {
        // A missing position reads as 0, 0.
        left = iniInteger(section, QStringLiteral("Left"), 0);
        top = iniInteger(section, QStringLiteral("Top"), 0);
    }
    // The centre of the intended rectangle picks the screen the form is restored on.
    const QRect available = availableArea(frame, QRect(left, top, width, height).center());
    // A form saved at exactly 0, 0 is treated as having no saved position. Example: 800x600 in a
    // 1920x1040 area at the origin gives left = 560 and top = (1040 - 600) / 3 = 146.
    if ((m_options & FoAutoCenter) || (left == 0 && top == 0)) {
        left = available.x() + (available.width() - width) / 2;
        top = available.y() + (available.height() - height) / 3;
    }
    const QRect placement = FitPlacement(QRect(left, top, width, height), minimumSizeOf(frame), available);
    frame->move(placement.topLeft());
    frame->resize(placement.size());
    if ((m_options & FoSaveSize) && iniBoolean(section, QStringLiteral("Maximized"))) {
        // A top-level window only gets the maximised state for its coming show; an MDI sub-window
        // is maximised inside its area.
        if (frame->isWindow())
            frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
        else
            frame->showMaximized();
    }
}

// A maximised form keeps the position and size it had before, so that it comes back
// maximised over them.
void Tx11Form::SaveFormPosition()
{
    const QWidget *frame = positionFrame();
    if (!(m_options & FoSavePosition) || frame->isMaximized())
        return;
    WriteIniValue(iniSection(), QStringLiteral("Left"), frame->x());
    WriteIniValue(iniSection(), QStringLiteral("Top"), frame->y());
}

void Tx11Form::SaveFormSize()
{
    const QWidget *frame = positionFrame();
    if (!(m_options & FoSaveSize))
        return;
    // A maximised form keeps its earlier saved size and only records the flag.
    if (!frame->isMaximized()) {
        WriteIniValue(iniSection(), QStringLiteral("Width"), frame->width());
        WriteIniValue(iniSection(), QStringLiteral("Height"), frame->height());
    }
    WriteIniValue(iniSection(), QStringLiteral("Maximized"), frame->isMaximized());
}

void Tx11Form::savePlacement() noexcept
{
    // Marked first, so the destructor does not try again after a failed save.
    m_placementSaved = true;
    // The method is noexcept and the destructor calls it, so every failure ends in the log.
    try {
        SaveFormPosition();
        SaveFormSize();
    } catch (const AppError &error) {
        WriteLogLine(error.message());
    } catch (...) {
        WriteLogLine(QStringLiteral("The position of %1 could not be saved.").arg(m_form->objectName()));
    }
}

void Tx11Form::DoFormShow()
{
    // m_firstStart stays set until an auto-centred form is first activated, so other forms load
    // their position and run the handler on every show.
    if (!m_firstStart)
        return;
    LoadFormPosition();
    watchActivation();
    if (!m_beforeOpen)
        return;
    bool cancel = false;
    // Guarded reports false when the handler failed, which closes the form like a cancel.
    const bool ran = Guarded([&] { m_beforeOpen(m_form, cancel); });
    if (ran && !cancel)
        return;
    QWidget *frame = positionFrame();
    // Queued, so the close runs after the show event has finished.
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    // Clears any wait cursors the handler left on the stack.
    resetCursor();
}

void Tx11Form::watchActivation()
{
    auto *window = qobject_cast<QMdiSubWindow *>(positionFrame());
    // Connected only once, and only for a screen inside an MDI area; the form of a sub-window is
    // not a window, so it never gets WindowActivate itself.
    if (m_watchingActivation || !window || !window->mdiArea())
        return;
    m_watchingActivation = true;
    connect(window->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *activated) {
        if (activated && activated == positionFrame())
            DoFormActivate();
    });
}

void Tx11Form::DoFormActivate()
{
    if (!(m_options & FoAutoCenter) || !m_firstStart)
        return;
    // Later shows skip the load and before-open steps.
    m_firstStart = false;
    if (m_options & FoRefreshData)
        RefreshData();
}

// A refresh may run handlers of the screen, so the datasets are those found before them.
void Tx11Form::RefreshData()
{
    // Guarded pointers, so a dataset deleted during an earlier refresh is skipped.
    QList<QPointer<DataSet>> dataSets;
    for (QObject *object : DataObjects()) {
        if (auto *dataSet = qobject_cast<DataSet *>(object))
            dataSets.append(dataSet);
    }
    for (const QPointer<DataSet> &dataSet : std::as_const(dataSets)) {
        // An inactive dataset has nothing to read, and a modified one would lose its edits.
        if (!dataSet || !dataSet->isActive() || dataSet->isModified())
            continue;
        try {
            dataSet->refresh();
        } catch (const std::exception &error) {
            WriteLogLine(QStringLiteral("%1.%2 could not be refreshed: %3")
                             .arg(m_form->objectName(), dataSet->objectName(), ExceptionText(error)));
        } catch (...) {
            WriteLogLine(QStringLiteral("%1.%2 could not be refreshed.").arg(m_form->objectName(), dataSet->objectName()));
        }
    }
}

// The event is refused before the error box: the box ends in the silent abort, which the
// guard swallows, and an accepted event would close the form with its unsaved data.
bool Tx11Form::DoFormCloseQuery(QCloseEvent *event)
{
    if (m_closeQuery) {
        bool mayClose = false;
        if (!Guarded([&] { mayClose = m_closeQuery(); }) || !mayClose) {
            event->ignore();
            return false;
        }
    }
    if (!(m_options & FoCheckModified))
        return true;
    const QList<QObject *> objects = DataObjects();
    // Only the first unsaved object in walk order is named.
    const auto unsaved = std::find_if(objects.cbegin(), objects.cend(), holdsUnsavedData);
    if (unsaved == objects.cend())
        return true;
    event->ignore();
    const QString request = m_form->layoutDirection() == Qt::RightToLeft
                                ? QStringLiteral("من فضلك قم بحفظ أو إهمال التعديلات أولاً.")
                                : QStringLiteral("Please save or cancel changes first.");
    const QString text = (*unsaved)->objectName() + QStringLiteral("\r\n") + request;
    Guarded([&] { ShowErrorAbort(text); });
    return false;
}

QList<QObject *> Tx11Form::DataObjects() const
{
    // The walk starts at the form, not at its MDI frame.
    QList<QObject *> found;
    collectDataObjects(m_form, found);
    return found;
}

void Tx11Form::DoFormHidden()
{
    // A hide without a show since the component was made does nothing.
    if (!m_shown)
        return;
    // A minimised frame is not saved, so the ini keeps the last placement that was.
    if (!positionFrame()->isMinimized())
        savePlacement();
    // A dialog that finishes is hidden without any close event, so for a dialog every hide counts
    // as a close.
    const bool closed = m_closing || qobject_cast<QDialog *>(m_form);
    m_closing = false;
    // The frame is deleted later, so the MDI frame goes with its screen.
    if (closed && (m_options & FoAutoFree))
        positionFrame()->deleteLater();
}

bool Tx11Form::isActiveForm() const
{
    if (auto *window = qobject_cast<QMdiSubWindow *>(positionFrame()))
        return window->mdiArea() && window->mdiArea()->activeSubWindow() == window;
    return m_form->isActiveWindow();
}

void Tx11Form::PaintTexture()
{
    if (m_texture.isNull())
        return;
    // The filter runs before the form's own paint handler, so the picture lies under whatever the
    // form paints.
    QPainter painter(m_form);
    const QRect client = m_form->rect();
    // Without tiling the picture is stretched over the whole client area.
    if (!m_tile) {
        painter.drawPixmap(client, m_texture);
        return;
    }
    // Tiles are drawn from the top left corner until they cover the right and bottom edges.
    for (int y = 0; y <= client.height(); y += m_texture.height()) {
        for (int x = 0; x <= client.width(); x += m_texture.width())
            painter.drawPixmap(x, y, m_texture);
    }
}

bool Tx11Form::HandleKeyDown(QKeyEvent *event)
{
    const TShortCut shortCut = ShortCutOfKeyEvent(event);
    if (shortCut != 0) {
        for (HotKeyControl *control : HotKeyChain(m_form)) {
            bool taken = true;
            // A control whose handler fails counts as having taken the key.
            Guarded([&] { taken = control->HotKeyDown(shortCut); });
            if (taken)
                return true;
        }
    }
    if (!m_onKeyDown)
        return false;
    // Keys without a virtual key are not passed to the form's handler.
    int key = VirtualKeyOfQtKey(event->key(), event->modifiers());
    if (key == 0)
        return false;
    Guarded([&] { m_onKeyDown(key, event->modifiers()); });
    // The handler takes the key by setting it to 0.
    return key == 0;
}

bool Tx11Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // A spontaneous show or hide comes from the window system, such as a restore from
        // minimised, and is not a new show.
        if (!event->spontaneous()) {
            Loaded();
            // Reset on each show, so saving, closing and freeing work again after the form is
            // shown once more.
            m_shown = true;
            m_placementSaved = false;
            m_closing = false;
            DoFormShow();
        }
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            DoFormHidden();
        break;
    case QEvent::Close:
        // Swallowing the event keeps the form open.
        if (!DoFormCloseQuery(static_cast<QCloseEvent *>(event)))
            return true;
        // Lets the next hide tell a close from a plain hide.
        m_closing = true;
        break;
    case QEvent::WindowActivate:
        // A screen in the MDI area is activated through the signal from watchActivation.
        if (m_form->isWindow())
            DoFormActivate();
        break;
    case QEvent::Paint:
        PaintTexture();
        break;
    case QEvent::Resize:
        // A stretched picture depends on the size, so the whole form is painted again.
        if (!m_texture.isNull())
            m_form->update();
        break;
    case QEvent::KeyPress:
        // A dialog acts on Esc and Enter by itself; here only the hot-key chain does.
        if (qobject_cast<QDialog *>(m_form)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Swallowing these keys keeps the dialog from acting on them.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}
