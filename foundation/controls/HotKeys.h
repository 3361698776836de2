#pragma once

#include "foundation/controls/ShortCut.h"

#include <QList>

class QWidget;

// A control that answers its hot key from anywhere on its form. The form's Tx11Form asks the
// hot-key controls of the form in turn, the one created last first, and stops at the first
// that takes the key; the form's own key handler comes last. A control that is destroyed
// simply leaves the chain. Visibility plays no part: a hidden control still answers.
class HotKeyControl
{
public:
    virtual ~HotKeyControl() = default;

    // True when the control took the key; the rest of the chain and the focused control then
    // never see it.
    virtual bool HotKeyDown(TShortCut key) = 0;

    quint64 creationOrder() const { return m_creationOrder; }

protected:
    HotKeyControl();

private:
    quint64 m_creationOrder;
};

// The hot-key controls whose form is the given one (not those of a form inside it), the one
// created last first.
QList<HotKeyControl *> HotKeyChain(const QWidget *form);
