/*
 * Builds a modal pick list: a search edit, a read-only grid bound through a DataSource to the
 * dataset db, and an Ok/Cancel bar. The form's before-open hook runs FilterList, and every change
 * of the search text runs it again. FilterList reopens db on the design's provider with SQL from
 * PickListSql, ordered by the interface language's name column. Ok copies the current row's id
 * into ResultId. RunPickDialog turns the modal result into the caller's id.
 */
#include "client/core/PickDialog.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Makes one toolbar button with both language captions. The key's name serves as the hint in both
// languages, and the key itself is the hot key.
Tx11SpeedButton *barButton(QWidget *bar, const char *name, const char *arabic, const char *english, TShortCut key,
                           const char *keyName)
{
    auto *button = new Tx11SpeedButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption_a(QString::fromUtf8(arabic));
    button->setCaption_e(QString::fromUtf8(english));
    button->setHint_a(QString::fromLatin1(keyName));
    button->setHint_e(QString::fromLatin1(keyName));
    button->setHotKey(key);
    return button;
}

// Room for the names of the list.
constexpr int PickDialogWidth = 260;
// The lowercase name column of the interface language, as given to PickListSql; the grid's column
// names both language fields itself.
QString nameField()
{
    return QApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("name_a") : QStringLiteral("name_e");
}

} // namespace

TPickDialog::TPickDialog(TPickListDesign design, QWidget *parent)
    : TModalForm(parent), m_design(std::move(design)), db(std::make_unique<DataSet>())
{
    setObjectName(m_design.FormName);
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter | FoSavePosition);
    Fx->setCaption_a(m_design.CaptionA);
    Fx->setCaption_e(m_design.CaptionE);
    // Filling the list happens here, before the form shows; setting cancel keeps the form from
    // opening.
    Fx->setBeforeOpen([this](QObject *, bool &cancel) { FxBeforeOpen(cancel); });

    auto *search = new Tx11Edit(this);
    search->setObjectName(m_design.SearchEditName);
    search->setFixedSize(0);
    m_search = search;
    // Every keystroke runs a new server query with the whole current text.
    ConnectGuarded(m_search, &QLineEdit::textChanged, this, [this] { FilterList(); });

    m_source = new DataSource(db.get(), this);
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect | dgAlwaysShowSelection);
    TxColumn *column = G->Columns().Add();
    column->BiDiField().setFieldName_a(QStringLiteral("Name_a"));
    column->BiDiField().setFieldName_e(QStringLiteral("Name_e"));
    column->Title().setCaption_a(m_design.ColumnTitleA);
    column->Title().setCaption_e(m_design.ColumnTitleE);
    column->Title().setAlignment(taCenter);
    G->setDataSource(m_source);
    // A double click goes through the Ok button's Click, so it ends exactly as Enter does.
    G->setOnDblClick([this](QObject *) { btnOk->Click(); });
    G->loaded();
    // The one column takes the grid's whole width, so that its centred title shows whole.
    StretchLastGridColumn(G);

    auto *bar = new Tx11Panel(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setFixedHeight(30);
    bar->setShowCaption(false);
    btnOk = barButton(bar, "btnOk", "موافق", "Ok", VirtualKey::Return, "[Enter]");
    btnCancel = barButton(bar, "btnCancel", "إهمال", "Cancel", VirtualKey::Escape, "[Esc]");
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(btnOk);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    ConnectGuarded(btnOk, &QToolButton::clicked, this, &TPickDialog::btnOkClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, [this] { done(mrCancel); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_search);
    layout->addWidget(G, 1);
    layout->addWidget(bar);
    // The width is 260 or whatever the caption needs, whichever is larger; the height is fixed at
    // 266.
    resize(std::max(PickDialogWidth, TitleBarWidth(*this, BiDiText(m_design.CaptionE, m_design.CaptionA))), 266);
}

TPickDialog::~TPickDialog() = default;

// cancel starts true, so any exception leaves the open cancelled, and it turns false only after
// FilterList returns. SilentAbort passes on untouched. A failure of the query itself never reaches
// these handlers: OpenRemoteDataSet shows it and returns, so the dialog opens with an empty list.
void TPickDialog::FxBeforeOpen(bool &cancel)
{
    cancel = true;
    try {
        FilterList();
    } catch (const SilentAbort &) {
        throw;
    } catch (const AppError &error) {
        ShowError(objectName() + QStringLiteral(": ") + error.message());
        return;
    } catch (const std::exception &error) {
        ShowError(objectName() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return;
    }
    cancel = false;
}

void TPickDialog::FilterList()
{
    // db always exists (the constructor makes it), so the open reuses it, closing it first. On
    // failure the open leaves db closed.
    OpenRemoteDataSet(CurrentSession().data(), db, m_design.ProviderName,
                      PickListSql(m_design.TableName, nameField(), m_search->text()));
    // After a failed open the dataset is inactive, so no row is made current and the grid stays
    // empty.
    if (db->isActive())
        db->first();
}

void TPickDialog::btnOkClick()
{
    // A closed or empty list gives 0; otherwise ResultId is the design's id field of the row under
    // the grid's cursor.
    ResultId = db->isActive() && !db->isEmpty() ? db->fieldByName(m_design.IdField).asInteger() : 0;
    done(mrOk);
}

// ResultId is seeded with the caller's id before the dialog shows. For example, Ok on a row with
// id 7 sets id to 7 and answers 7. Ok on an empty list sets id to 0 and answers 0, the same answer
// as an end that is neither Ok nor Cancel, which leaves id alone.
int RunPickDialog(TPickDialog &dialog, int &id)
{
    dialog.ResultId = id;
    switch (ShowModalDialog(dialog)) {
    case mrOk:
        id = dialog.ResultId;
        return id;
    case mrCancel:
        id = -1;
        return -1;
    default:
        return 0;
    }
}
