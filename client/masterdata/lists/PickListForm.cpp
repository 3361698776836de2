#include "client/masterdata/lists/PickListForm.h"

#include "client/core/ScreenBase.h"

#include "foundation/common/SharedRoutines.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/KeyboardLayouts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr int PhoneLength = 15;
// The name edits take the panel's width; a phone edit the second fixed width.
constexpr int FreeWidth = 0;
constexpr int PhoneWidth = 2;
// The grid shows its key and name columns whole.
constexpr int GridWidth = 320;

bool IsDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A phone edit takes the digits 0 to 9 only: typed characters other than digits (and
// backspace) are dropped before the edit sees them, so they neither change the text nor start
// an edit of the row; pasted text must be digits as a whole. A phone stored with other
// characters stays editable until it holds digits only.
class PhoneDigits : public QValidator
{
public:
    explicit PhoneDigits(QLineEdit *edit) : QValidator(edit), m_fits(IsDigits(edit->text()))
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_fits = IsDigits(text); });
        edit->installEventFilter(this);
    }

    State validate(QString &input, int &) const override
    {
        return IsDigits(input) ? Acceptable : m_fits ? Invalid : Intermediate;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QValidator::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool character = !text.isEmpty() && text.at(0).isPrint()
                                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        return character && !IsDigits(text);
    }

private:
    bool m_fits;
};

// Switches the keyboard to the layout of the edit's language when the edit gets the focus.
class KeyboardOnFocus : public QObject
{
public:
    KeyboardOnFocus(QWidget *edit, const char *layout) : QObject(edit), m_layout(QString::fromLatin1(layout))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            KeyboardLayouts::instance().ActivateLayout(m_layout);
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_layout;
};

} // namespace

TPickListForm::TPickListForm(ListDesign design, const QString &idCaptionA, const QString &idCaptionE, QWidget *parent)
    : TModalScreen({design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition}, parent),
      m_list(*this, design)
{
    auto *body = new QHBoxLayout;
    G1 = ListGrid(this, m_list.source(), m_list.design().columns, false);
    G1->setMinimumWidth(GridWidth);
    body->addWidget(G1);

    auto *side = new QVBoxLayout;
    buttons = ListButtonBar(this, m_list.source(), ButtonBar::TopBar);
    side->addWidget(buttons.bar);
    P1 = new FieldPanel(this);
    P1->setObjectName(QStringLiteral("P1"));
    const QString keyField = m_list.design().keyField;
    xId = AddBound<Tx11dbEdit>(idCaptionA, idCaptionE, QStringLiteral("x") + keyField, keyField);
    xName_a = AddBound<Tx11dbEdit>(QStringLiteral("الاسم العربى"), QStringLiteral("Arabic name"),
                                   QStringLiteral("xName_a"), QStringLiteral("Name_a"));
    xName_a->setLayoutDirection(Qt::RightToLeft);
    xName_a->setFixedSize(FreeWidth);
    new KeyboardOnFocus(xName_a, KeyboardLayoutName::Arabic);
    xName_e = AddBound<Tx11dbEdit>(QStringLiteral("الاسم الأجنبي"), QStringLiteral("English name"),
                                   QStringLiteral("xName_e"), QStringLiteral("Name_e"));
    xName_e->setLayoutDirection(Qt::LeftToRight);
    xName_e->setFixedSize(FreeWidth);
    new KeyboardOnFocus(xName_e, KeyboardLayoutName::English);
    side->addWidget(P1);
    side->addStretch(1);
    body->addLayout(side, 1);
    Column()->addLayout(body, 1);

    KeepReadOnly(xId);
    m_list.setFocusTargets(xName_a, xName_a, xName_e);
    m_list.setDeleteButton(buttons.btnDel);
    bindEvents();
    resize(740, 390);
}

TPickListForm::~TPickListForm() = default;

void TPickListForm::bindEvents()
{
    DataSetEvents &events = rows().events;
    events.onNewRecord = [this, newRow = events.onNewRecord](DataSet &set) {
        if (newRow)
            newRow(set);
        for (const auto &[field, value] : std::as_const(m_newRowValues))
            set.fieldByName(field).setAsVariant(value);
    };
    events.afterInsert = [this, inserted = events.afterInsert](DataSet &set) {
        if (inserted)
            inserted(set);
        xName_a->setFocus();
    };
    // Only a row the server has closes the dialog: after a failed send the rows are back as
    // they were and the user may try again or pick another.
    events.afterPost = [this](DataSet &) {
        if (m_list.send())
            close();
    };
}

void TPickListForm::FormBeforeOpen()
{
    m_list.open();
    if (!rows().isActive())
        Abort(); // the error is shown
    StartNewRow();
    xName_a->setFocus();
    SetControlsEditable(m_readOnly, false);
    m_opened = true;
}

// A refusal of the rights has told the user; any other failure is shown with the form's name.
void TPickListForm::StartNewRow()
{
    try {
        rows().append();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &error) {
        ShowError(objectName() + QStringLiteral(": ") + ShownText(error));
        Abort();
    }
}

int TPickListForm::PickedId()
{
    if (!rows().isActive())
        return 0;
    if (rows().isEditing())
        rows().cancel();
    return rows().isEmpty() ? 0 : int(rows().fieldByName(m_list.design().keyField).asInteger());
}

Tx11dbEdit *TPickListForm::AddPhoneEdit(const QString &name, const QString &field, const QString &captionA,
                                        const QString &captionE)
{
    auto *edit = AddBound<Tx11dbEdit>(captionA, captionE, name, field);
    edit->setMaxLength(PhoneLength);
    edit->setFixedSize(PhoneWidth);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setValidator(new PhoneDigits(edit));
    new KeyboardOnFocus(edit, KeyboardLayoutName::English);
    return edit;
}

void TPickListForm::StartNewRowsWith(const QString &field, const QVariant &value)
{
    m_newRowValues.append({field, value});
}

bool PickFromList(const QString &screenKey, int &id,
                  const std::function<std::unique_ptr<TPickListForm>(QWidget *owner)> &makeDialog)
{
    // A New button that does nothing would leave the user guessing: the refusal is told.
    RequireScreenRight(screenKey, QStringLiteral("Open"));
    const std::unique_ptr<TPickListForm> dialog = makeDialog(QApplication::activeWindow());
    ShowModalDialog(*dialog);
    if (!dialog->Opened())
        return false;
    id = dialog->PickedId();
    return true;
}
