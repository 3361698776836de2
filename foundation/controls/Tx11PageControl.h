#pragma once

#include "foundation/controls/BiDiPair.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class Tx11TabSheet;

// The page control of the screens: a row of tabs over a stack of pages (Tx11TabSheet). At most
// one page is active and shown; with none active the page area stays empty. Pages whose tab is
// hidden get no tab, and tab indices count only the tabs shown. Ctrl+Tab and Ctrl+Shift+Tab
// step through the pages while the control or one of its children has the focus.
class Tx11PageControl : public QWidget
{
    Q_OBJECT

public:
    explicit Tx11PageControl(QWidget *parent = nullptr);
    ~Tx11PageControl() override;

    int PageCount() const { return int(m_pages.size()); }
    Tx11TabSheet *Pages(int index) const { return m_pages.value(index); }

    Tx11TabSheet *ActivePage() const { return m_activePage; }
    // No page (nullptr) empties the page area; a page of another control is ignored.
    void setActivePage(Tx11TabSheet *page);
    // -1 without an active page; an index outside the pages leaves no page active.
    int ActivePageIndex() const;
    void setActivePageIndex(int index);
    // The active page's position among the tabs shown; -1 when it has none.
    int TabIndex() const;

    // The page after (or before) the given one in page order, wrapping around, skipping pages
    // with hidden tabs when asked; nullptr when there is none.
    Tx11TabSheet *FindNextPage(Tx11TabSheet *current, bool goForward, bool checkTabVisible) const;
    // Activates that page as the user's choice.
    void SelectNextPage(bool goForward, bool checkTabVisible = true);

    QTabBar *tabBar() const { return m_tabs; }

signals:
    // The user chose another page: by its tab or by Ctrl+Tab.
    void changed();

private:
    friend class Tx11TabSheet;

    void insertPage(Tx11TabSheet *page);
    void removePage(Tx11TabSheet *page);
    void movePage(Tx11TabSheet *page, int index);
    void updateTabs();
    void chooseByUser(Tx11TabSheet *page);
    Tx11TabSheet *pageOfTab(int tabIndex) const;

    QList<Tx11TabSheet *> m_pages;
    Tx11TabSheet *m_activePage = nullptr;
    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    QWidget *m_noPage;
};

// One page of a Tx11PageControl, with a bilingual caption for its tab. Fires shown() and
// hidden() when the page comes into view or leaves it.
class Tx11TabSheet : public QWidget, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx11TabSheet(Tx11PageControl *pageControl = nullptr);
    ~Tx11TabSheet() override;

    Tx11PageControl *PageControl() const { return m_pageControl; }
    // Moves the page to the end of that control's pages; nullptr takes it out of its control.
    void setPageControl(Tx11PageControl *pageControl);
    // -1 without a page control.
    int PageIndex() const;
    // Throws AppError for a position outside the control's pages.
    void setPageIndex(int index);
    bool TabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    // The position of the page's tab among the tabs shown; -1 when it has none.
    int TabIndex() const;

    // The caption on the tab now.
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);

signals:
    void shown();
    void hidden();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class Tx11PageControl;

    QString m_caption;
    QPointer<Tx11PageControl> m_pageControl;
    bool m_tabVisible = true;
};
