/*
 * Ties a QTabBar to a QStackedWidget. m_pages holds every page in order, the tab bar holds one tab
 * per page with a visible tab, and the stack shows the active page or the blank m_noPage.
 * updateTabs() rebuilds the tabs whole when pages are added, removed or moved, or change tab
 * visibility. Tab-bar signals are blocked during these updates, so only user clicks and tab
 * changes reach chooseByUser(), the sole emitter of changed(). Pages and control point at each
 * other, and each side detaches the other when it is destroyed.
 */
#include "foundation/controls/Tx11PageControl.h"

#include "foundation/uiutils/Guard.h"
#include "platform/core/Errors.h"

#include <QEvent>
#include <QHideEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

Tx11PageControl::Tx11PageControl(QWidget *parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this)), m_noPage(new QWidget(m_stack))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    m_stack->setFrameShape(QFrame::StyledPanel);
    // The blank page is the first stack widget and is shown while no page is active.
    m_stack->addWidget(m_noPage);
    m_tabs->setDrawBase(false);

    // A click on the tab that still looks current (no page active) must activate it too.
    ConnectGuarded(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (Tx11TabSheet *page = pageOfTab(tab))
            chooseByUser(page);
    });
    // currentChanged covers keyboard moves on the tab bar. chooseByUser() ignores the page that is
    // already active, so a click that also changes the current tab acts only once.
    ConnectGuarded(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (Tx11TabSheet *page = pageOfTab(tab))
            chooseByUser(page);
    });
    // Both Shift variants step backwards, since Shift+Tab can arrive as Backtab. The direction is
    // read from the Shift modifier of each sequence.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const bool forward = !(keys[0].keyboardModifiers() & Qt::ShiftModifier);
        ConnectGuarded(shortcut, &QShortcut::activated, this, [this, forward] { SelectNextPage(forward); });
    }
}

Tx11PageControl::~Tx11PageControl()
{
    // Clearing each page's back pointer stops its destructor, which runs later as the stack
    // deletes its children, from calling removePage() on this control.
    for (Tx11TabSheet *page : std::as_const(m_pages))
        page->m_pageControl = nullptr;
}

void Tx11PageControl::setActivePage(Tx11TabSheet *page)
{
    if (page && page->m_pageControl != this)
        return;
    m_activePage = page;
    m_stack->setCurrentWidget(page ? static_cast<QWidget *>(page) : m_noPage);
    // The tab is set with signals blocked, so this change does not come back through
    // currentChanged as a user choice. A page without a tab leaves the tab bar's current tab as it
    // was.
    const int tab = TabIndex();
    if (tab >= 0) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(tab);
    }
}

int Tx11PageControl::ActivePageIndex() const
{
    return m_activePage ? m_activePage->PageIndex() : -1;
}

void Tx11PageControl::setActivePageIndex(int index)
{
    // QList::value() gives nullptr for an out-of-range index, so such an index clears the active
    // page.
    setActivePage(m_pages.value(index));
}

int Tx11PageControl::TabIndex() const
{
    return m_activePage ? m_activePage->TabIndex() : -1;
}

Tx11TabSheet *Tx11PageControl::FindNextPage(Tx11TabSheet *current, bool goForward, bool checkTabVisible) const
{
    const int count = PageCount();
    if (count == 0)
        return nullptr;
    // When current is not found (nullptr included), the search starts from one end. The first step
    // then lands on the first page going forward, or on the last page going backward.
    int start = m_pages.indexOf(current);
    if (start < 0)
        start = goForward ? count - 1 : 0;
    int index = start;
    do {
        // Example with 3 pages, going backward from index 0: (0 + 3 - 1) % 3 = 2. Start is checked
        // last, so current itself is returned when it is the only page that qualifies.
        index = goForward ? (index + 1) % count : (index + count - 1) % count;
        if (!checkTabVisible || m_pages[index]->TabVisible())
            return m_pages[index];
    } while (index != start);
    return nullptr;
}

void Tx11PageControl::SelectNextPage(bool goForward, bool checkTabVisible)
{
    Tx11TabSheet *page = FindNextPage(m_activePage, goForward, checkTabVisible);
    if (page && page != m_activePage)
        chooseByUser(page);
}

void Tx11PageControl::chooseByUser(Tx11TabSheet *page)
{
    // Choosing the active page again emits nothing.
    if (page == m_activePage)
        return;
    setActivePage(page);
    emit changed();
}

Tx11TabSheet *Tx11PageControl::pageOfTab(int tabIndex) const
{
    for (Tx11TabSheet *page : m_pages)
        if (page->TabIndex() == tabIndex && tabIndex >= 0)
            return page;
    return nullptr;
}

void Tx11PageControl::insertPage(Tx11TabSheet *page)
{
    m_pages.append(page);
    m_stack->addWidget(page);
    updateTabs();
}

void Tx11PageControl::removePage(Tx11TabSheet *page)
{
    // The successor is found while the page is still in m_pages. If the search comes back to the
    // page itself, no other page has a visible tab and nothing stays active.
    Tx11TabSheet *next = page == m_activePage ? FindNextPage(page, true, true) : m_activePage;
    m_pages.removeOne(page);
    m_stack->removeWidget(page);
    updateTabs();
    setActivePage(next == page ? nullptr : next);
}

void Tx11PageControl::movePage(Tx11TabSheet *page, int index)
{
    // The page must be in m_pages and index must lie within range; setPageIndex() checks the range
    // before calling.
    m_pages.move(m_pages.indexOf(page), index);
    updateTabs();
}

// Rebuilds the row of tabs from the pages whose tab is shown.
void Tx11PageControl::updateTabs()
{
    // Blocking keeps removeTab() and addTab() from firing currentChanged and choosing a page as if
    // the user had.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (Tx11TabSheet *page : std::as_const(m_pages))
        if (page->TabVisible())
            m_tabs->addTab(page->caption());
    // A page whose tab goes away hands over to the next page that keeps one.
    if (m_activePage && !m_activePage->TabVisible())
        setActivePage(FindNextPage(m_activePage, true, true));
    else
        setActivePage(m_activePage);
}

Tx11TabSheet::Tx11TabSheet(Tx11PageControl *pageControl)
    : BiDiCaptioned(this, {[this](const QString &caption) { setCaption(caption); },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
    // Both languages start with the same default font.
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    setFont_a(font());
    setFont_e(font());
    setPageControl(pageControl);
}

Tx11TabSheet::~Tx11TabSheet()
{
    // The page leaves the control while it still exists, so the control can pick a successor and
    // drop its tab.
    if (m_pageControl)
        m_pageControl->removePage(this);
}

void Tx11TabSheet::setPageControl(Tx11PageControl *pageControl)
{
    if (pageControl == m_pageControl)
        return;
    // Leaving the old control first lets that control hand activity to another page.
    if (m_pageControl)
        m_pageControl->removePage(this);
    m_pageControl = pageControl;
    if (pageControl) {
        pageControl->insertPage(this);
    } else {
        // The page is hidden before it is unparented, because a widget without a parent becomes a
        // top-level window.
        hide();
        setParent(nullptr);
    }
}

int Tx11TabSheet::PageIndex() const
{
    return m_pageControl ? int(m_pageControl->m_pages.indexOf(const_cast<Tx11TabSheet *>(this))) : -1;
}

void Tx11TabSheet::setPageIndex(int index)
{
    if (!m_pageControl)
        return;
    const int last = m_pageControl->PageCount() - 1;
    // Valid positions are 0 to PageCount() - 1; with 4 pages, an index of 4 throws.
    if (index < 0 || index > last)
        throw AppError(QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2")
                           .arg(index)
                           .arg(last));
    m_pageControl->movePage(this, index);
}

void Tx11TabSheet::setTabVisible(bool visible)
{
    if (visible == m_tabVisible)
        return;
    m_tabVisible = visible;
    if (m_pageControl)
        m_pageControl->updateTabs();
}

int Tx11TabSheet::TabIndex() const
{
    if (!m_pageControl || !m_tabVisible)
        return -1;
    // Counts the visible tabs before this page. With A shown, B hidden and C shown, C gets tab
    // index 1.
    int tab = 0;
    for (const Tx11TabSheet *page : std::as_const(m_pageControl->m_pages)) {
        if (page == this)
            return tab;
        if (page->TabVisible())
            ++tab;
    }
    return -1;
}

void Tx11TabSheet::setCaption(const QString &caption)
{
    m_caption = caption;
    // The tab text changes only while the page has a tab; otherwise updateTabs() reads caption()
    // when the tab comes back.
    if (const int tab = TabIndex(); tab >= 0)
        m_pageControl->tabBar()->setTabText(tab, caption);
}

void Tx11TabSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_pair.handleChange(event);
}

void Tx11TabSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only non-spontaneous events emit the signals: those sent when the widget itself is shown or
    // hidden, as when the stack switches pages, rather than window-system events.
    if (!event->spontaneous())
        Guarded([this] { emit shown(); });
}

void Tx11TabSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        Guarded([this] { emit hidden(); });
}
