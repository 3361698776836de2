/*
 * A line edit bound to a field through the link, whose callbacks show the field, write the text
 * and take the focus. Key and text-change handlers put the row into edit state before any text
 * changes, and leaving the edit writes the text. m_focused marks that the user has entered the
 * edit, chooses edit text over display text, and is cleared only after a successful write. The
 * button variant places its trailing button on each resize and on each change of direction.
 */
#include "foundation/dataaware/Tx11dbEdit.h"

#include "foundation/controls/AmountTyping.h"
#include "foundation/controls/EditColors.h"
#include "foundation/controls/FixedSizes.h"
#include "foundation/controls/FormFocus.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/dataaware/FieldEditing.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/desktop/KeyboardLayouts.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Maximum length for any field that is not a sized string.
constexpr int UnlimitedLength = 32767;

} // namespace

Tx11dbEdit::Tx11dbEdit(QWidget *parent) : QLineEdit(parent)
{
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    SetEditBaseColor(*this, m_colorEnabled);
    ApplyFixedSize(this, m_fixedSize);
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
    // textEdited fires for user changes only, not for setText, so showing the field does not run
    // typed() again.
    ConnectGuarded(this, &QLineEdit::textEdited, this, [this] { typed(); });
}

void Tx11dbEdit::setFixedSize(int step)
{
    m_fixedSize = step;
    ApplyFixedSize(this, step);
}

WinColor::Value Tx11dbEdit::color() const
{
    return EditBaseColor(*this);
}

// The text is set only when it differs, so that the cursor stays where the user put it.
void Tx11dbEdit::showField()
{
    const Field *shown = field();
    QString text;
    if (shown) {
        // Setting the length puts the text in again, which drops the selection.
        const int length = shown->dataType() == FieldType::String && shown->size() > 0 ? shown->size() : UnlimitedLength;
        if (maxLength() != length)
            setMaxLength(length);
        setAlignment(shown->alignment());
        // Edit text is shown only while the edit is focused and the link can modify the field;
        // otherwise the display text is shown.
        text = m_focused && m_link.canModify() ? shown->text() : shown->displayText();
    }
    if (this->text() != text)
        setText(text);
}

bool Tx11dbEdit::startEditing()
{
    // The read-only check comes first, so a read-only edit never puts the dataset into edit state.
    return !isReadOnly() && m_link.edit();
}

// Text that arrived without a key press.
void Tx11dbEdit::typed()
{
    const auto keepText = [this] {
        // Captures the text and the cursor at the time keepText is asked, which is before the edit
        // starts.
        return std::function<void()>([this, text = text(), cursor = cursorPosition()] {
            if (this->text() != text) {
                setText(text);
                setCursorPosition(cursor);
            }
        });
    };
    TakeUntypedText(m_link, [this] { return startEditing(); }, keepText, [this] { showField(); });
}

void Tx11dbEdit::writeField()
{
    if (Field *target = field())
        target->setText(text());
}

bool Tx11dbEdit::takesAmount() const
{
    const Field *bound = field();
    return bound && bound->dataType() == FieldType::Money;
}

bool Tx11dbEdit::takesEnglishKeyboard() const
{
    const Field *bound = field();
    return bound && (bound->dataType() == FieldType::Float || bound->dataType() == FieldType::Money);
}

void Tx11dbEdit::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        if (HandleEditMovementKey(this, event))
            return;
        // Checked before the read-only tests, so Esc works on a read-only edit too.
        if (event->key() == Qt::Key_Escape) {
            m_link.reset();
            selectAll();
            return;
        }
        // Money fields try the amount keys first; a key that TypeAmountKey handles stops here.
        if (!isReadOnly() && takesAmount() && TypeAmountKey(this, event, {}, [this] { return startEditing(); }))
            return;
        if (!isReadOnly() && ChangesText(event) && !MayChangeText(field(), event, [this] { return startEditing(); }))
            return;
        QLineEdit::keyPressEvent(event);
    });
}

// The edit text replaces the display text before the base class selects it. The edit is
// entered when it gets the focus without having it, also as its window first activates; a
// return to its window, or after a refused value, is no new entry and keeps the text as typed.
void Tx11dbEdit::focusInEvent(QFocusEvent *event)
{
    // The closing of a popup, such as the context menu, is no entry.
    const bool entering = !m_focused && event->reason() != Qt::PopupFocusReason;
    if (entering) {
        m_focused = true;
        Guarded([this] { showField(); });
    }
    QLineEdit::focusInEvent(event);
    if (!entering)
        return;
    Guarded([this] {
        if (takesEnglishKeyboard())
            KeyboardLayouts::instance().ActivateLayout(QString::fromLatin1(KeyboardLayoutName::English));
        if (Field *bound = field()) {
            // The field's alignment is changed too, so later showField calls keep the text
            // left-aligned.
            bound->setAlignment(Qt::AlignLeft);
            setAlignment(Qt::AlignLeft);
        }
    });
}

// A value the field refuses keeps the focus here, with the typed text, and says why.
void Tx11dbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!IsMoveWithinForm(event))
        return;
    Guarded([this] {
        // m_focused stays true on a refusal, so the focus coming back after RefuseExit is no new
        // entry and the typed text stays.
        if (!WriteOnExit(m_link, this)) {
            selectAll();
            return;
        }
        // Cleared before showField so that it shows the display text.
        m_focused = false;
        showField();
        if (takesEnglishKeyboard())
            KeyboardLayouts::instance().ActivateDefaultLayout();
    });
}

void Tx11dbEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    FollowEnabledState(*this, *event, m_colorEnabled, m_colorDisabled);
}

Tx11dbEditButton::Tx11dbEditButton(QWidget *parent) : Tx11dbEdit(parent), m_button(CreateEditButton(this))
{
    ConnectGuarded(m_button, &QPushButton::clicked, this, [this] { ButtonClick(); });
}

TShortCut Tx11dbEditButton::HotKey() const
{
    return m_button->HotKey();
}

void Tx11dbEditButton::setHotKey(TShortCut key)
{
    m_button->setHotKey(key);
}

void Tx11dbEditButton::ButtonClick()
{
    // A disabled edit ignores its button.
    if (!isEnabled())
        return;
    emit buttonClicked(this);
    setFocus(Qt::OtherFocusReason);
}

void Tx11dbEditButton::showField()
{
    // Set on every showing, before the base class reads the field's alignment.
    if (Field *bound = field())
        bound->setAlignment(Qt::AlignLeft);
    Tx11dbEdit::showField();
}

void Tx11dbEditButton::resizeEvent(QResizeEvent *event)
{
    Tx11dbEdit::resizeEvent(event);
    PlaceEditButton(this, m_button);
}

void Tx11dbEditButton::changeEvent(QEvent *event)
{
    Tx11dbEdit::changeEvent(event);
    // The trailing edge swaps sides with the layout direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        PlaceEditButton(this, m_button);
}
