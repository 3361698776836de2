/*
 * Runs the stock-in and stock-out document screen from one design: db1 holds the documents of this
 * kind and db2 holds the lines of the document on screen. Line edits stay local, with each post
 * checked by lineBeforePost, and afterPost and afterDelete set m_changed. Save sends the header
 * and every line to the server in one call, then reopens the documents and shows the saved one.
 * m_changed switches the screen between browsing, where the navigation and Add buttons work, and
 * editing, where only Save and Cancel do. The material cache m_materials must be loaded before
 * lines are shown, because the lines' names are read from it.
 */
#include "client/finance/stock/StockDocument.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/PickDialog.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/common/StockRefusals.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/ShortCut.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/StockTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// What tells a stock-in screen from a stock-out screen.
struct DocumentDesign {
    const char *form;
    const char *captionA;
    const char *captionE;
    const char *key; // rights, and the documents' provider
    // lineProvider is the remote provider for the lines; quantityField is the one quantity column
    // this kind edits and saves, Qty_in or Qty_out.
    const char *lineProvider;
    const char *quantityField;
    const char *quantityCaption;
};

DocumentDesign DesignOf(StockKind kind)
{
    // The rights key, which also names the provider that reads the documents, comes from
    // StockScreenKey for the kind's numeric value.
    const char *key = StockScreenKey(static_cast<int>(kind));
    return kind == StockKind::In
               ? DocumentDesign{"StockIN", "سند إدخال", "Stock IN", key, "StockInDetail", "Qty_in", "Qty IN"}
               : DocumentDesign{"StockOut", "سند إخراج", "Stock Out", key, "StockOutDetail", "Qty_out", "Qty Out"};
}

// Column 0 is the row number; entering column 1, the material name, opens the material picker.
constexpr int MaterialColumn = 1;
constexpr TShortCut CtrlDelete = ShortCutFlag::Ctrl + VirtualKey::Delete;

TPickListDesign PrimaryMaterialPickDesign()
{
    return {QStringLiteral("FormSelectPMaterial"),
            QStringLiteral("إختيار المواد"),
            QStringLiteral("Select Materials"),
            QStringLiteral("xPMaterial"),
            QStringLiteral("المواد"),
            QStringLiteral("Materials"),
            QStringLiteral("SeelctMaterial"),
            QStringLiteral("PrimaryMaterials"),
            QStringLiteral("PMaterial_id")};
}

// A null field reads as 0, so a missing id or date falls into the "none" cases that the callers
// test with > 0.
int FieldInt(const DataSet &rows, const char *name)
{
    const Field &field = rows.fieldByName(QString::fromLatin1(name));
    return field.isNull() ? 0 : field.asInteger();
}

} // namespace

TStockDocument::TStockDocument(StockKind kind, QWidget *parent)
    : TScreenForm({QString::fromLatin1(DesignOf(kind).form), QString::fromUtf8(DesignOf(kind).captionA),
                   QString::fromUtf8(DesignOf(kind).captionE), FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_kind(kind),
      db1(std::make_unique<DataSet>()),
      db2(std::make_unique<DataSet>()),
      m_lineSource(new DataSource(db2.get(), this))
{
    const bool in = kind == StockKind::In;
    // Each kind registers only the messages its checks can return: In maps StockInQtyMessage to
    // the quantity text, while Out maps StockShortMessage to the shortage refusal and
    // StockOutQtyMessage to its own quantity text.
    Fx->BiStrings().SetItems({
        {IncorrectMaterialMessage, IncorrectMaterialRefusal().english, IncorrectMaterialRefusal().arabic},
        {IncorrectUnitMessage, IncorrectUnitRefusal().english, IncorrectUnitRefusal().arabic},
        {in ? StockInQtyMessage : StockShortMessage,
         in ? QStringLiteral("Invalid Qty In.") : StockShortRefusal().english,
         in ? QStringLiteral("الكمية غير صحيحة.") : StockShortRefusal().arabic},
        {StockOutQtyMessage, QStringLiteral("Invalid Qty out."), QStringLiteral("الكمية غير صحيحة.")},
    });

    // Both quantity columns are declared as money, whichever one this kind edits.
    db2->createField<MoneyField>(QStringLiteral("Qty_in"));
    db2->createField<MoneyField>(QStringLiteral("Qty_out"));
    // The four name columns are computed from m_materials by lineCalcFields; they are never read
    // from the server.
    for (const char *name : {"PMaterialNameA", "PMaterialNameE", "UnitNameA", "UnitNameE"})
        db2->createCalculatedField<StringField>(QString::fromLatin1(name), 50);
    db2->events.onCalcFields = [this](DataSet &line) { lineCalcFields(line); };
    // A new line takes the document's kind and id, and its Unit_id starts at 0, so it cannot post
    // until a material has filled in its unit.
    db2->events.onNewRecord = [this](DataSet &line) {
        line.fieldByName(QStringLiteral("Trans_type")).setAsInteger(int(m_kind));
        line.fieldByName(QStringLiteral("Trans_ID")).setAsInteger(m_id);
        line.fieldByName(QStringLiteral("Row_id")).setAsInteger(line.recordCount());
        line.fieldByName(QStringLiteral("Unit_id")).setAsInteger(0);
    };
    db2->events.beforePost = [this](DataSet &line) { lineBeforePost(line); };
    // Posting or deleting a line only marks the document as changed; nothing is sent to the server
    // until Save.
    for (DataSetEvents::Handler *changed : {&db2->events.afterPost, &db2->events.afterDelete})
        *changed = [this](DataSet &) { markChanged(); };

    Column()->addWidget(documentBar());
    Column()->addWidget(headerPanel());
    Column()->addWidget(linesPanel(), 1);
    connect(xRemarks, &QLineEdit::textEdited, this, [this] { markChanged(); });
    setMinimumSize(600, 480);
}

TStockDocument::~TStockDocument() = default;

QString TStockDocument::key() const
{
    return QString::fromLatin1(DesignOf(m_kind).key);
}

QWidget *TStockDocument::documentBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    btnSave =
        SpeedButton(bar, QStringLiteral("btnSave"), QStringLiteral("تخزين"), QStringLiteral("Save"), VirtualKey::F2);
    btnCancel = SpeedButton(bar, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"),
                            VirtualKey::Escape);
    btnAdd = SpeedButton(bar, QStringLiteral("btnAdd"), QStringLiteral("إضافة"), QStringLiteral("Add"), VirtualKey::F4);
    btnDel = SpeedButton(bar, QStringLiteral("btnDel"), QStringLiteral("إلغاء"), QStringLiteral("Delete"), CtrlDelete);
    btnFirst = SpeedButton(bar, QStringLiteral("btnFirst"), QStringLiteral("|<"), QStringLiteral("|<"),
                           ShortCutFlag::Ctrl + VirtualKey::Prior);
    btnPrior =
        SpeedButton(bar, QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("<"), VirtualKey::Prior);
    btnNext = SpeedButton(bar, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral(">"), VirtualKey::Next);
    btnLast = SpeedButton(bar, QStringLiteral("btnLast"), QStringLiteral(">|"), QStringLiteral(">|"),
                          ShortCutFlag::Ctrl + VirtualKey::Next);
    btnClose = SpeedButton(bar, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    btnFirst->setToolTip(QStringLiteral("[Ctrl+PgUp]  السجل الأول"));
    btnPrior->setToolTip(QStringLiteral("[PgUp]  السجل السابق"));
    btnNext->setToolTip(QStringLiteral("[PgDn]  السجل التالي"));
    btnLast->setToolTip(QStringLiteral("[Ctrl+PgDn]  السجل الأخير"));
    for (Tx11SpeedButton *button : {btnSave, btnCancel, btnAdd, btnDel, btnFirst, btnPrior, btnNext, btnLast})
        row->addWidget(button);
    row->addStretch(1);
    row->addWidget(btnClose);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TStockDocument::btnSaveClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, &TStockDocument::btnCancelClick);
    ConnectGuarded(btnAdd, &QToolButton::clicked, this, &TStockDocument::btnAddClick);
    ConnectGuarded(btnDel, &QToolButton::clicked, this, &TStockDocument::btnDelClick);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
    // Navigation goes through moveTo, which does nothing while there are unsaved changes.
    ConnectGuarded(btnFirst, &QToolButton::clicked, this, [this] { moveTo(&DataSet::first); });
    ConnectGuarded(btnPrior, &QToolButton::clicked, this, [this] { moveTo(&DataSet::prior); });
    ConnectGuarded(btnNext, &QToolButton::clicked, this, [this] { moveTo(&DataSet::next); });
    ConnectGuarded(btnLast, &QToolButton::clicked, this, [this] { moveTo(&DataSet::last); });
    return bar;
}

QWidget *TStockDocument::headerPanel()
{
    auto *fields = new FieldPanel(this);
    xTrans_ID = fields->add(QStringLiteral("رقم الحركة"), QStringLiteral("Trans ID"), new QLineEdit);
    xTrans_ID->setObjectName(QStringLiteral("xTrans_ID"));
    xTrans_date = DateBox(this, QStringLiteral("xTrans_date"));
    btnTransDate = SpeedButton(this, QStringLiteral("btnTransDate"), QStringLiteral("..."), QStringLiteral("..."));
    auto *date = new QWidget(this);
    auto *dateRow = new QHBoxLayout(date);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addWidget(xTrans_date, 1);
    dateRow->addWidget(btnTransDate);
    fields->addRow(QStringLiteral("تاريخ الحركة"), QStringLiteral("Trans date"), date);
    xRemarks = fields->add(QStringLiteral("بيـــان"), QStringLiteral("Remarks"), new QLineEdit);
    xRemarks->setObjectName(QStringLiteral("xRemarks"));
    xRemarks->setMaxLength(100);
    // The number and date boxes are read-only, so the date can change only through btnTransDate,
    // which stores it in Gregorian.
    SetControlsEditable({xTrans_ID, xTrans_date}, false);
    ConnectGuarded(btnTransDate, &QToolButton::clicked, this, &TStockDocument::btnTransDateClick);
    return fields;
}

QWidget *TStockDocument::linesPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    const DocumentDesign design = DesignOf(m_kind);
    G2 = ListGrid(panel, m_lineSource,
                  {{QStringLiteral("Row_id"), QStringLiteral("Row_id"), QStringLiteral("#"), QStringLiteral("#"), 35,
                    true},
                   {QStringLiteral("PMaterialNameA"), QStringLiteral("PMaterialNameE"), QStringLiteral("اسم المادة"),
                    QStringLiteral("Material Name"), 180},
                   {QStringLiteral("UnitNameA"), QStringLiteral("UnitNameE"), QStringLiteral("اسم الوحدة"),
                    QStringLiteral("Unit Name"), 180},
                   {QString::fromLatin1(design.quantityField), QString::fromLatin1(design.quantityField),
                    QStringLiteral("الكمية"), QString::fromLatin1(design.quantityCaption), 91, false, true}},
                  true);
    G2->setObjectName(QStringLiteral("G2"));
    // The pick runs after the column change has finished, never inside the grid's own handler.
    G2->setOnColEnter([this](QObject *) {
        // Entering the material column schedules PickMaterial through a zero-delay timer.
        if (G2->SelectedIndex() == MaterialColumn)
            QTimer::singleShot(0, this, [this] { Guarded([this] { PickMaterial(); }); });
    });
    column->addWidget(G2, 1);

    auto *bar = new QHBoxLayout;
    btnAddLine = SpeedButton(panel, QStringLiteral("btnAddLine"), QStringLiteral("إضافة سطر"),
                             QStringLiteral("Add line"), VirtualKey::Insert);
    btnDelLine =
        SpeedButton(panel, QStringLiteral("btnDelLine"), QStringLiteral("إلغاء سطر"), QStringLiteral("Delete line"));
    bar->addWidget(btnAddLine);
    bar->addWidget(btnDelLine);
    bar->addStretch(1);
    column->addLayout(bar);
    ConnectGuarded(btnAddLine, &QToolButton::clicked, this, &TStockDocument::btnAddLineClick);
    ConnectGuarded(btnDelLine, &QToolButton::clicked, this, &TStockDocument::btnDelLineClick);
    return panel;
}

void TStockDocument::FormBeforeOpen()
{
    // Materials are loaded first so that the lines opened by showDocument can find their names,
    // and the screen then opens on the last document.
    loadMaterials();
    openDocuments();
    db1->last();
    showDocument();
}

// Rebuilds the material cache, keyed by PMaterial_id, from every primary material and its default
// unit; if the query fails, the cache stays empty.
void TStockDocument::loadMaterials()
{
    std::unique_ptr<DataSet> rows;
    OpenRemoteDataSet(CurrentSession().data(), rows, QStringLiteral("StockMaterials"),
                      StockMaterialsSql());
    m_materials.clear();
    if (!rows || !rows->isActive())
        return;
    for (rows->first(); !rows->eof(); rows->next()) {
        // A material's unit is kept only when the join found a unit name; otherwise it is 0, and a
        // line using that material is refused with IncorrectUnitMessage.
        const bool unitFound = !rows->fieldByName(QStringLiteral("UnitNameE")).isNull();
        m_materials.insert(FieldInt(*rows, "PMaterial_id"),
                           {rows->fieldByName(QStringLiteral("Name_a")).asString(),
                            rows->fieldByName(QStringLiteral("Name_e")).asString(),
                            unitFound ? FieldInt(*rows, "Unit_id") : 0,
                            rows->fieldByName(QStringLiteral("UnitNameA")).asString(),
                            rows->fieldByName(QStringLiteral("UnitNameE")).asString()});
    }
}

void TStockDocument::openDocuments()
{
    OpenRemoteDataSet(CurrentSession().data(), db1, key(), StockDocumentsSql(m_kind));
}

void TStockDocument::openLines(int id)
{
    OpenRemoteDataSet(CurrentSession().data(), db2, QString::fromLatin1(DesignOf(m_kind).lineProvider),
                      StockLinesSql(m_kind, id));
}

// Shows the current db1 record, or blank fields with id 0 and date 0 when there is none, reloads
// its lines from the server and returns the screen to browsing.
void TStockDocument::showDocument()
{
    const bool stored = db1->isActive() && !db1->isEmpty();
    m_id = stored ? FieldInt(*db1, "Trans_ID") : 0;
    m_date = stored ? FieldInt(*db1, "Trans_date") : 0;
    xTrans_ID->setText(m_id > 0 ? QString::number(m_id) : QString());
    xTrans_date->setText(DateBoxText(m_date));
    xRemarks->setText(stored ? db1->fieldByName(QStringLiteral("Remarks")).asString() : QString());
    openLines(m_id);
    m_changed = false;
    updateButtons();
}

// Takes a DataSet move such as &DataSet::next, so one method serves all four navigation buttons.
void TStockDocument::moveTo(void (DataSet::*move)())
{
    if (m_changed || !db1->isActive())
        return;
    (db1.get()->*move)();
    showDocument();
}

void TStockDocument::markChanged()
{
    m_changed = true;
    updateButtons();
}

// Close and the navigation buttons are disabled while there are changes, so the user must save or
// cancel first; Delete also needs a stored document, m_id > 0.
void TStockDocument::updateButtons()
{
    const bool browsing = !m_changed;
    const bool any = db1->isActive() && !db1->isEmpty();
    btnSave->setEnabled(m_changed);
    btnCancel->setEnabled(m_changed);
    btnClose->setEnabled(browsing);
    btnAdd->setEnabled(browsing);
    btnDel->setEnabled(browsing && any && m_id > 0);
    for (Tx11SpeedButton *move : {btnFirst, btnPrior, btnNext, btnLast})
        move->setEnabled(browsing && any);
}

// A new document has id 0 and the lines of id 0; the server gives it a number on Save.
void TStockDocument::btnAddClick()
{
    RequireScreenRight(key(), QStringLiteral("Add"));
    m_id = 0;
    // A new document is dated today, by the server's clock, until another date is picked.
    m_date = ServerDate();
    xTrans_ID->clear();
    xTrans_date->setText(DateBoxText(m_date));
    xRemarks->clear();
    openLines(0);
    markChanged();
    xRemarks->setFocus();
}

// Any pending line edit is dropped, then showDocument reloads the stored header and lines,
// discarding lines added or deleted since the last save.
void TStockDocument::btnCancelClick()
{
    if (db2->isEditing())
        db2->cancel();
    showDocument();
}

// The picker opens on today's server date in the setup's calendar; a result of 0 or below leaves
// the date unchanged.
void TStockDocument::btnTransDateClick()
{
    const int picked = PickDateValue(SetupData()->UseHijriDate, IntDateToSetupCalendar(ServerDate()));
    if (picked <= 0)
        return;
    // Stored Gregorian whatever the calendar picked in, so that the period reports compare alike.
    m_date = IsHijriIntDate(picked) ? ConvertIntDateCalendar(picked) : picked;
    xTrans_date->setText(DateBoxText(m_date));
    markChanged();
}

// Saving a stored document needs the Edit right, and a new one needs Add.
void TStockDocument::btnSaveClick()
{
    RequireScreenRight(key(), m_id > 0 ? QStringLiteral("Edit") : QStringLiteral("Add"));
    // The pending line is posted first, so it passes lineBeforePost and is included in the lines
    // sent.
    if (db2->isEditing())
        db2->post();
    QList<StockLineRow> rows;
    const QString quantity = QString::fromLatin1(DesignOf(m_kind).quantityField);
    for (db2->first(); !db2->eof(); db2->next())
        rows.append({FieldInt(*db2, "PMaterial_id"), db2->fieldByName(quantity).asMoney()});
    const int saved =
        RemoteSaveStockDocument(CurrentSession().data(), int(m_kind), m_id, m_date, xRemarks->text(), rows);
    // A result of 0 means the save did not happen; the screen stays in editing mode with its
    // changes.
    if (saved == 0)
        return;
    openDocuments();
    // The documents are reread and the saved one, identified by the id the server returned, is
    // made current before it is shown.
    db1->locate(QStringLiteral("Trans_ID"), saved);
    showDocument();
}

void TStockDocument::btnDelClick()
{
    RequireScreenRight(key(), QStringLiteral("Delete"));
    if (m_id <= 0 || !RemoteDeleteStockDocument(CurrentSession().data(), int(m_kind), m_id))
        return;
    // After a delete, the screen shows the last remaining document.
    openDocuments();
    db1->last();
    showDocument();
}

// Adding a line needs the same right as saving the document, then opens a new line with the focus
// in the material column.
void TStockDocument::btnAddLineClick()
{
    RequireScreenRight(key(), m_id > 0 ? QStringLiteral("Edit") : QStringLiteral("Add"));
    if (db2->isEditing())
        db2->post();
    db2->append();
    G2->setFocus();
    G2->setSelectedIndex(MaterialColumn);
}

void TStockDocument::btnDelLineClick()
{
    RequireScreenRight(key(), m_id > 0 ? QStringLiteral("Edit") : QStringLiteral("Add"));
    // An unposted edit is cancelled rather than deleted; otherwise the current posted line is
    // removed.
    if (db2->isEditing())
        db2->cancel();
    if (!db2->isEmpty())
        db2->deleteRecord();
}

// Writes the picked material and its default unit into the current line, appending a line when
// there is none and putting an existing one into edit.
void TStockDocument::PickMaterial()
{
    if (!db2->isActive())
        return;
    TPickDialog dialog(PrimaryMaterialPickDesign(), QApplication::activeWindow());
    int material = FieldInt(*db2, "PMaterial_id");
    const int picked = RunPickDialog(dialog, material);
    // A pick of 0 leaves the line untouched.
    if (picked == 0)
        return;
    if (db2->isEmpty())
        db2->append();
    else if (!db2->isEditing())
        db2->edit();
    // A material added since the cache was loaded triggers a reload, so its names and unit can be
    // found.
    if (picked > 0 && !m_materials.contains(picked))
        loadMaterials();
    db2->fieldByName(QStringLiteral("PMaterial_id")).setAsInteger(picked);
    // A material missing from the cache yields the default Material, unit 0, which the post check
    // then refuses.
    db2->fieldByName(QStringLiteral("Unit_id")).setAsInteger(m_materials.value(picked).unit);
}

// The names come from the cache, so a material that is not cached shows empty names.
void TStockDocument::lineCalcFields(DataSet &line)
{
    const Material material = m_materials.value(FieldInt(line, "PMaterial_id"));
    line.fieldByName(QStringLiteral("PMaterialNameA")).setAsString(material.nameA);
    line.fieldByName(QStringLiteral("PMaterialNameE")).setAsString(material.nameE);
    line.fieldByName(QStringLiteral("UnitNameA")).setAsString(material.unitA);
    line.fieldByName(QStringLiteral("UnitNameE")).setAsString(material.unitE);
}

// Asks the server lookups for the stock left of the material, counting this document's own issues
// as still available.
Money TStockDocument::availableFor(int material)
{
    return StockAvailable(CurrentSession().lookups(), material, m_id);
}

void TStockDocument::lineBeforePost(DataSet &line)
{
    const int material = FieldInt(line, "PMaterial_id");
    const Money quantity = line.fieldByName(QString::fromLatin1(DesignOf(m_kind).quantityField)).asMoney();
    // Stock is read only for issues with a real material; receipts are checked without it.
    const Money available = m_kind == StockKind::Out && material > 0 ? availableFor(material) : Money();
    // AbortOnRefusal gets the first failing check's message, or 0 when the line is accepted.
    AbortOnRefusal(StockLineRefusal(m_kind, material, FieldInt(line, "Unit_id"), quantity, available));
}

namespace {

// Without the Open right, no screen is created.
void OpenStockDocument(StockKind kind)
{
    if (HasPermission(QString::fromLatin1(DesignOf(kind).key), QStringLiteral("Open")))
        ShowScreen(new TStockDocument(kind));
}

} // namespace

void OpenStockIn()
{
    OpenStockDocument(StockKind::In);
}

void OpenStockOut()
{
    OpenStockDocument(StockKind::Out);
}
