/*
 * Gives each hot-key control a creation number and lists a form's controls newest first.
 */
#include "foundation/controls/HotKeys.h"

#include "foundation/controls/Tx11Form.h"

#include <QWidget>
#include <algorithm>
#include <atomic>

namespace {

// Atomic, so controls built on any thread get distinct, rising numbers.
std::atomic<quint64> nextCreationOrder{1};

} // namespace

HotKeyControl::HotKeyControl() : m_creationOrder(nextCreationOrder++)
{
}

QList<HotKeyControl *> HotKeyChain(const QWidget *form)
{
    QList<HotKeyControl *> chain;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        auto *control = dynamic_cast<HotKeyControl *>(widget);
        // Only controls whose own form is this one; controls of a nested form belong to that form.
        if (control && Tx11Form::FormOf(widget->parentWidget()) == form)
            chain.append(control);
    }
    std::sort(chain.begin(), chain.end(), [](const HotKeyControl *a, const HotKeyControl *b) {
        return a->creationOrder() > b->creationOrder();
    });
    return chain;
}
