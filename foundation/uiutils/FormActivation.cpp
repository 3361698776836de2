/*
 * Finds an open window by object name, ignoring case. Top-level windows are searched first, then
 * the subwindows of any QMdiArea inside them, where either the subwindow or its content widget may
 * carry the name. ActivateFormIfOpen restores the window from hidden or minimised and focuses it,
 * through its MDI area when it has one.
 */
#include "foundation/uiutils/FormActivation.h"

#include "foundation/utils/TextUtils.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// A null widget never matches.
bool namedAs(const QWidget *widget, const QString &name)
{
    return widget && widget->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// Shows a window that was hidden or minimised, as it was before.
void showRestored(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
}

} // namespace

QWidget *FindOpenForm(const QString &formName)
{
    if (IsBlank(formName))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (namedAs(window, formName))
            return window;
    // A top-level match wins over a subwindow of the same name; a subwindow found by its content
    // widget is returned as the subwindow.
    for (QWidget *window : windows)
        for (QMdiArea *area : window->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (namedAs(sub, formName) || namedAs(sub->widget(), formName))
                    return sub;
    return nullptr;
}

bool ActivateFormIfOpen(const QString &formName)
{
    QWidget *form = FindOpenForm(formName);
    if (!form)
        return false;
    showRestored(form);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        form->raise();
        form->activateWindow();
    }
    return true;
}

bool AppHasComponent(const QString &name)
{
    return FindOpenForm(name) != nullptr;
}
