/*
 * These checks walk a widget tree and describe what a person would see wrong, one fault per line.
 * PlacementFaults and WindowFaults first test positions against the visible room: PlacementFaults
 * against an MDI area's viewport, WindowFaults against the window's own rectangle. Both then add
 * SizeLimitFaults and OverlapFaults for the whole tree. ClippedTexts separately compares the width
 * each text needs with its control's width. Scrolls and PartOfAControl exempt widgets that the
 * user scrolls to, or that Qt's compound controls place themselves, while NameOf and Shown format
 * every fault line.
 */
#include "tests/support/ScreenGeometry.h"

#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Label.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>

namespace {

// A widget is named by its object name, or by its class name when it has none. The parent's object
// name, when set, comes first: an unnamed push button in a group named "buttons" reads
// "buttons/QPushButton".
QString NameOf(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    const QWidget *parent = widget->parentWidget();
    return parent && !parent->objectName().isEmpty() ? parent->objectName() + QLatin1Char('/') + name : name;
}

QString Shown(const QRect &rect)
{
    // A rectangle at 10,20 that is 300 wide and 40 high reads "(10,20 300x40)".
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Inside something that scrolls, a control may lie out of sight: the user scrolls to it.
bool Scrolls(const QWidget *widget, const QWidget *top)
{
    // The walk stops at top, so a scroll area that holds the whole screen, or lies outside it,
    // does not exempt anything.
    for (const QWidget *parent = widget->parentWidget(); parent && parent != top; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(parent) || qobject_cast<const QTabBar *>(parent))
            return true;
    }
    return false;
}

// The parts of Qt's own controls (a combo's edit, a spin box's arrows) are drawn by them.
bool PartOfAControl(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    // Only the direct parent counts here; deeper descendants of such controls are judged on their
    // own.
    return qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent)
           || qobject_cast<const QAbstractScrollArea *>(parent) || qobject_cast<const QTabBar *>(parent);
}

QList<QWidget *> VisibleChildren(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows are placed apart from their parent, and hidden or zero-sized children take
        // no room, so none of them can overlap.
        if (!child->isWindow() && child->isVisible() && !child->geometry().isEmpty())
            shown << child;
    }
    return shown;
}

void OverlapFaults(const QWidget *parent, QStringList &faults)
{
    // Returning here also stops the recursion, so nothing below a scroll area, combo or spin box
    // is compared.
    if (qobject_cast<const QAbstractScrollArea *>(parent) || qobject_cast<const QComboBox *>(parent)
        || qobject_cast<const QAbstractSpinBox *>(parent))
        return;
    const QList<QWidget *> children = VisibleChildren(parent);
    // Each pair is compared once, because j starts past i.
    for (int i = 0; i < children.size(); ++i) {
        for (int j = i + 1; j < children.size(); ++j) {
            const QRect common = children[i]->geometry().intersected(children[j]->geometry());
            // A shared edge or a one-pixel sliver is not reported: (0,0 100x20) and (0,19 100x20)
            // share 100x1 and pass.
            if (common.width() > 1 && common.height() > 1)
                faults << QStringLiteral("%1 %2 and %3 %4 overlap")
                              .arg(NameOf(children[i]), Shown(children[i]->geometry()), NameOf(children[j]),
                                   Shown(children[j]->geometry()));
        }
    }
    // Recursing into every visible child compares the siblings of each parent in the tree, not
    // only those of the top.
    for (const QWidget *child : children)
        OverlapFaults(child, faults);
}

void SizeLimitFaults(const QWidget *top, QStringList &faults)
{
    // findChildren is recursive, so every visible descendant is checked, including one inside a
    // scroll area.
    for (const QWidget *widget : top->findChildren<QWidget *>()) {
        if (widget->isVisible()
            && (widget->minimumWidth() > widget->maximumWidth() || widget->minimumHeight() > widget->maximumHeight()))
            faults << QStringLiteral("%1 asks for a minimum of %2x%3 above its maximum of %4x%5")
                          .arg(NameOf(widget))
                          .arg(widget->minimumWidth())
                          .arg(widget->minimumHeight())
                          .arg(widget->maximumWidth())
                          .arg(widget->maximumHeight());
    }
}

} // namespace

QStringList PlacementFaults(QWidget *screen, QMdiArea *area)
{
    QStringList faults;
    // The screen must be the direct content of a subwindow of this very area; otherwise only that
    // single fault is returned.
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (!frame || frame->mdiArea() != area)
        return {NameOf(screen) + QStringLiteral(" is not a window of the area")};
    // The subwindow's geometry is compared with the viewport's rectangle, which is the area's
    // visible room.
    const QRect room = area->viewport()->rect();
    if (!room.contains(frame->geometry()))
        faults << QStringLiteral("the window %1 leaves the area %2").arg(Shown(frame->geometry()), Shown(room));
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || Scrolls(button, screen) || PartOfAControl(button))
            continue;
        // Each button is mapped into viewport coordinates, so a button inside the window is
        // reported even when the window itself fits.
        const QRect where(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        if (!room.contains(where))
            faults << QStringLiteral("the button %1 %2 is out of sight").arg(NameOf(button), Shown(where));
    }
    for (QScrollArea *body : screen->findChildren<QScrollArea *>()) {
        // A content whose minimum size hint is wider than the viewport is reported even while no
        // horizontal scroll bar shows yet.
        if (body->isVisible() && body->widget()
            && (body->horizontalScrollBar()->isVisible()
                || body->widget()->minimumSizeHint().width() > body->viewport()->width()))
            faults << QStringLiteral("%1 scrolls sideways").arg(NameOf(body));
    }
    SizeLimitFaults(screen, faults);
    OverlapFaults(screen, faults);
    return faults;
}

QStringList WindowFaults(QWidget *window)
{
    QStringList faults;
    // Room and mapped positions are both in the window's own coordinates, starting at 0,0.
    const QRect room = window->rect();
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A widget that belongs to a nested window is skipped, because that window has its own
        // room.
        if (!widget->isVisible() || widget->window() != window || Scrolls(widget, window) || PartOfAControl(widget))
            continue;
        const QRect where(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!room.contains(where)) {
            faults << QStringLiteral("%1 %2 is out of sight in %3").arg(NameOf(widget), Shown(where), Shown(room));
            // A widget already out of sight is not reported a second time for reaching past its
            // group.
            continue;
        }
        // A control that reaches past the group it stands in is cut at the group's edge.
        const QWidget *group = widget->parentWidget();
        // The widget's geometry and the group's rect() are both in the group's coordinates, so
        // they can be compared directly.
        if (group != window && !group->rect().contains(widget->geometry()))
            faults << QStringLiteral("%1 %2 reaches past %3 %4")
                          .arg(NameOf(widget), Shown(widget->geometry()), NameOf(group), Shown(group->rect()));
    }
    SizeLimitFaults(window, faults);
    OverlapFaults(window, faults);
    return faults;
}

QStringList ClippedTexts(QWidget *widget)
{
    QStringList clipped;
    // A text is reported when the width it needs is greater than the control's width. Empty texts
    // and hidden controls are never reported.
    const auto check = [&clipped](const QWidget *control, const QString &text, int needed) {
        if (control->isVisible() && !text.isEmpty() && needed > control->width())
            clipped << QStringLiteral("%1 \"%2\" needs %3 of %4")
                           .arg(NameOf(control), text)
                           .arg(needed)
                           .arg(control->width());
    };
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        // A word-wrapped label breaks its text onto more lines, so its one-line size hint would
        // not measure clipping.
        if (!label->wordWrap())
            check(label, label->text(), label->sizeHint().width());
    }
    for (const Tx11CustomLabel *label : widget->findChildren<Tx11CustomLabel *>()) {
        if (!label->wordWrap())
            check(label, label->caption(), label->sizeHint().width());
    }
    for (const QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
        if (PartOfAControl(button))
            continue;
        // For check boxes and radio buttons, the size hint already includes the indicator and its
        // spacing.
        if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
            check(button, button->text(), button->sizeHint().width());
            continue;
        }
        // A push or tool button's own minimum width is room, not text: its caption and icon count.
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        // The width needed is the caption plus the icon and 4 pixels. With a 60-pixel caption and
        // a 16-pixel icon it is 60+20+4 = 84, so a button narrower than 84 is reported.
        check(button, caption, button->fontMetrics().horizontalAdvance(caption) + icon + 4);
    }
    for (const Tx11CheckBox *box : widget->findChildren<Tx11CheckBox *>())
        check(box, box->caption(), box->sizeHint().width());
    for (const QLineEdit *edit : widget->findChildren<QLineEdit *>()) {
        if (PartOfAControl(edit))
            continue;
        // The edit writes its text inside the style's contents rectangle less its text margins,
        // two pixels in from each side, and keeps one more for the cursor.
        QStyleOptionFrame frame;
        frame.initFrom(edit);
        frame.rect = edit->rect();
        // The frame width must be set before asking the style for the contents rectangle, because
        // the style takes the frame into account.
        frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
        const int contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width();
        const QMargins margins = edit->textMargins();
        // Everything beside the text: the style's border, the text margins, the 2+2 inner pixels
        // and 1 for the cursor. An edit 100 wide with 94 of contents and no margins gives 6+4+1 =
        // 11, so a text 95 pixels wide needs 106 and is reported.
        const int beside = edit->width() - contents + margins.left() + margins.right() + 2 * 2 + 1;
        check(edit, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()) + beside);
    }
    return clipped;
}
