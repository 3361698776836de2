/*
 * Turns the chart into an editing panel for one tooth at a time. Clicking a tooth reads its row
 * from the server and shows it in the drop lists, check boxes, remarks and zone captions, and
 * every edit is compared with an unchanged copy of the row. Edits of a tooth left unsaved are kept
 * per tooth and restored when it is chosen again, and the model marks each tooth with unsaved
 * entries. ToothSaveRefusal and ToothToSave hand the chosen tooth to a save, and ToothWritten and
 * AcceptEntries take the entries as saved. Pictures and zone captions come from the session's
 * lookups.
 */
#include "client/orders/chart/TeethChartPanel.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartView.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

constexpr QSize PictureSize{60, 60};

struct BoxDesign
{
    ToothControl control;
    const char *name;
    const char *captionA;
    const char *captionE;
};
// showEntries matches these through BoxIndex to the dislocated, implant and implant-ready marks,
// in that order.
const BoxDesign BoxDesigns[] = {
    {ToothControl::Dislocated, "cbDislocated", "السن مفقود", "Teeth dislocated"},
    {ToothControl::Implant, "cbImplant", "زراعة", "Implant"},
    {ToothControl::ImplantReady, "cbImplantReady", "الدعامة جاهزة مع الحالة.", "Implant is ready with order."},
};

std::size_t BoxIndex(ToothControl control)
{
    // The box controls follow the ToothListCount list controls in ToothControl, so subtracting
    // that count gives a 0-based slot in m_boxes.
    return std::size_t(control) - ToothListCount;
}

// The chart's questions to the server through the session's proxy.
class SessionChartServer : public ToothChartServer
{
public:
    explicit SessionChartServer(ClientSession &session) : m_session(session) {}

    ToothNeighbours positions(int tooth) override
    {
        ToothNeighbours n;
        // The four neighbours come back through out-parameters in the order right, left, top,
        // bottom.
        m_session.methodAdmin().GetToothPositions(tooth, n.right, n.left, n.top, n.bottom);
        return n;
    }
    ZoneColors colors(int orderId, int tooth) override
    {
        ZoneColors colors{};
        m_session.methodAdmin().GetToothColors(orderId, tooth, colors);
        return colors;
    }

private:
    ClientSession &m_session;
};

QLabel *PictureBox(QWidget *parent, const char *name)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    // Scaled contents stretch any picture to the fixed 60 by 60.
    picture->setFixedSize(PictureSize);
    picture->setScaledContents(true);
    picture->setFrameShape(QFrame::Box);
    return picture;
}

void ShowPicture(QLabel *box, ScreenLookups &lookups, const ChartPicture &picture)
{
    box->setPixmap(LoadChartPicture(ChartPictureFile(lookups, ChartPicturesFolder(), picture)));
}

} // namespace

QString ChartPicturesFolder()
{
    // Reads the Photos/DataPath setting of the ini file, with the program's folder as its default.
    return ReadIniValue(QStringLiteral("Photos"), QStringLiteral("DataPath"), ProgramFolder()).toString();
}

QPixmap LoadChartPicture(const QString &file)
{
    // An empty name, or a path that is no regular file, gives a null pixmap.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    return QPixmap::fromImageReader(&reader);
}

void AddToothSaveMessages(TxBiStrings &messages, int saddleMessage)
{
    // Ids 1 and 2 are fixed; the saddle message takes the caller's id.
    messages.Add(1, QStringLiteral("Please, enter all data of job order."),
                 QStringLiteral("من فضلك أدخل كل بيانات أمر العمل."), RaNothing);
    messages.Add(2, QStringLiteral("Invalid tooth number."), QStringLiteral("رقم السن غير صحيح."), RaNothing);
    messages.Add(saddleMessage, QStringLiteral("Please, enter the contact with saddle."),
                 QStringLiteral("برجاء إدخال العلاقة مع السرج."), RaNothing);
}

TeethChartPanel::TeethChartPanel(const QString &rowProvider, QWidget *parent)
    : QWidget(parent), m_rowProvider(rowProvider)
{
    setObjectName(QStringLiteral("Page_1"));
    m_chart = new TeethChartView(m_model, this);
    m_chart->hide(); // the screen places it
    m_zones = new ZoneGridView(m_model, this);
    m_toothRemarks = new QPlainTextEdit(this);
    m_toothRemarks->setObjectName(QStringLiteral("xToothRemarks"));
    m_toothRemarks->hide();
    m_contactPointPicture = PictureBox(this, "ImgContactPoint");
    m_saddleRelationPicture = PictureBox(this, "ImgSaddleRelation");

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildLists(), 1);
    auto *pictures = new QVBoxLayout;
    pictures->addWidget(m_zones, 0, Qt::AlignHCenter);
    auto *small = new QHBoxLayout;
    small->addWidget(m_contactPointPicture);
    small->addWidget(m_saddleRelationPicture);
    pictures->addLayout(small);
    pictures->addStretch(1);
    layout->addLayout(pictures);

    ConnectGuarded(m_chart, &TeethChartView::toothClicked, this, &TeethChartPanel::LoadTooth);
    ConnectGuarded(m_zones, &ZoneGridView::zoneClicked, this, &TeethChartPanel::zoneClicked);
    ConnectGuarded(m_toothRemarks, &QPlainTextEdit::textChanged, this,
                   [this] {
                       // Every keystroke goes into the chosen tooth's row, so the unsaved marks
                       // follow the typing.
                       m_entries.row.remarks = m_toothRemarks->toPlainText();
                       entriesEdited();
                   });
    showEntries();
}

QWidget *TeethChartPanel::buildLists()
{
    auto *lists = new QWidget(this);
    auto *grid = new QGridLayout(lists);
    const QList<ToothListDesign> &designs = ToothListDesigns();
    for (int i = 0; i < ToothListCount; ++i) {
        const ToothListDesign &design = designs.at(i);
        const auto control = ToothControl(i);
        auto *list = new Tx11FixedDropList(lists);
        list->setObjectName(design.name);
        list->setLimitToList(true);
        // Free of the library's fixed width and wide enough for a whole name of its list, such
        // as a relation to the opposing tooth. A minimum above the fixed maximum would make Qt
        // draw the list over its caption in right-to-left.
        list->setFixedSize(0);
        list->setMinimumWidth(200);
        m_lists[std::size_t(i)] = list;
        grid->addWidget(ControlCaption(lists, design.captionA, design.captionE, list), i, 0);
        grid->addWidget(list, i, 1);
        // The control is captured by value, so each list reports its own slot.
        ConnectGuarded(list, &LookupComboBase::changed, this, [this, control] { listChanged(control); });
    }
    int row = ToothListCount;
    for (const BoxDesign &design : BoxDesigns) {
        auto *box = new Tx11CheckBox(lists);
        box->setObjectName(QLatin1String(design.name));
        box->setCaption_a(QString::fromUtf8(design.captionA));
        box->setCaption_e(QLatin1String(design.captionE));
        m_boxes[BoxIndex(design.control)] = box;
        grid->addWidget(box, row++, 0, 1, 2);
        ConnectGuarded(box, &Tx11CheckBox::clicked, this, [this, control = design.control] { boxClicked(control); });
    }
    // The stretch row after the last box keeps the controls at the top.
    grid->setRowStretch(row, 1);
    // The lists take the room; each caption only what it needs.
    grid->setColumnStretch(1, 1);
    return lists;
}

Tx11CheckBox *TeethChartPanel::box(ToothControl control) const
{
    return m_boxes.at(BoxIndex(control));
}

void TeethChartPanel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Read-only also limits choosing to written teeth, and showEntries then disables every
    // control.
    m_model.setWrittenOnly(readOnly);
    showEntries();
}

void TeethChartPanel::MarkWrittenTeeth(DataSet &teeth)
{
    // Adds to the teeth already marked without clearing them; markWritten ignores numbers that are
    // no tooth.
    for (teeth.first(); !teeth.eof(); teeth.next())
        m_model.markWritten(teeth.fieldByName(QStringLiteral("Tooth_id")).asInteger(),
                            teeth.fieldByName(QStringLiteral("Is_DisLocated")).asBoolean());
}

void TeethChartPanel::FillLists(ClientSession &session)
{
    const QList<ToothListDesign> &designs = ToothListDesigns();
    for (int i = 0; i < ToothListCount; ++i) {
        const ToothListDesign &design = designs.at(i);
        // Filling replaces the items, so showEntries afterwards selects each list's current id
        // again.
        FillFixedDropList(session.data(), *m_lists[std::size_t(i)], design.sql, design.idField, design.nameEField,
                          design.nameAField);
    }
    showEntries();
}

void TeethChartPanel::ResetChart()
{
    m_entries = InitialToothEntries();
    // The baseline equals the fresh entries, so nothing counts as edited after a reset.
    m_unchangedRow = m_entries.row;
    m_kept.clear();
    m_model.select(0);
    m_model.clearWritten();
    m_model.clearZoneCaptions();
    m_toothRemarks->clear();
    showEntries();
}

void TeethChartPanel::MarkWrittenTeeth(const QString &provider)
{
    std::unique_ptr<DataSet> teeth;
    OpenRemoteDataSet(CurrentSession().data(), teeth, provider, WrittenTeethSql(m_orderId));
    // A failed read aborts silently before any tooth is marked.
    if (!teeth || !teeth->isActive())
        throw SilentAbort();
    for (const WrittenTooth &tooth : WrittenTeethOf(*teeth)) {
        if (IsToothNumber(tooth.tooth))
            m_model.markWritten(tooth.tooth, tooth.dislocated);
    }
}

void TeethChartPanel::LoadTooth(int tooth)
{
    if (!IsToothNumber(tooth))
        return;
    // The current tooth's unsaved edits are set aside before switching, so clicking away loses
    // nothing.
    keepChosenEntries();
    // A tooth with kept edits comes back from them, not from the server. Clicking the chosen tooth
    // again after editing it takes this path too: keepChosenEntries has just kept it, and it is
    // taken back at once.
    if (m_kept.contains(tooth)) {
        showKeptEntries(tooth);
        return;
    }
    ClientSession &session = CurrentSession();
    m_model.select(tooth);
    std::unique_ptr<DataSet> rowData;
    OpenRemoteDataSet(session.data(), rowData, m_rowProvider, ToothRowSql(m_orderId, tooth));
    if (!rowData || !rowData->isActive()) {
        // A save must not write another tooth's entries over a row that could not be read.
        m_model.select(0);
        showEntries();
        throw SilentAbort();
    }
    // stored is empty when the tooth has no row; LoadToothEntries receives that as well.
    const std::optional<ToothRow> stored = ToothRowFromDataSet(*rowData);
    LoadToothEntries(m_entries, stored);
    // The loaded row is the baseline that EntriesChanged compares against.
    m_unchangedRow = m_entries.row;
    if (stored) {
        m_model.markWritten(tooth, stored->dislocated);
        // Work types are refilled for the stored material before showEntries selects the stored
        // work type.
        refillWorkTypes(stored->list(ToothControl::Material));
        showZoneCaptions(stored->colors);
    }
    showEntries();
    showPictures();

    // A read-only panel stops here, without asking for the neighbours' colours.
    if (m_readOnly) {
        emit toothLoaded(tooth, stored.has_value());
        return;
    }
    SessionChartServer server(session);
    // When NeighbourColorsShown answers a map, its captions replace those just shown from the
    // tooth's own row.
    if (const std::optional<ZoneColors> neighbours = NeighbourColorsShown(session.lookups(), server, m_orderId, tooth))
        showZoneCaptions(*neighbours);
    emit toothLoaded(tooth, stored.has_value());
}

int TeethChartPanel::ToothSaveRefusal() const
{
    return ::ToothSaveRefusal(m_model.selectedTooth(), m_entries.row);
}

ToothSave TeethChartPanel::ToothToSave() const
{
    return {m_model.selectedTooth(), ToothRowNumbers(m_entries.row), m_entries.row.remarks};
}

void TeethChartPanel::ToothWritten()
{
    // The saved row becomes the baseline, so the chosen tooth loses its unsaved mark; kept teeth
    // keep theirs.
    m_model.markWritten(m_model.selectedTooth(), m_entries.row.dislocated);
    m_unchangedRow = m_entries.row;
    entriesEdited();
}

bool TeethChartPanel::EntriesChanged() const
{
    // With no tooth chosen, nothing counts as changed.
    return m_model.selectedTooth() != 0 && m_entries.row != m_unchangedRow;
}

QList<int> TeethChartPanel::UnsavedTeeth() const
{
    QList<int> teeth = m_kept.keys();
    if (EntriesChanged()) {
        const int chosen = m_model.selectedTooth();
        // lower_bound keeps the list sorted, which relies on the kept keys coming in ascending
        // order: kept teeth 12 and 24 with 21 edited give 12, 21, 24. The chosen tooth is not
        // among the kept ones, since choosing a kept tooth takes it out.
        teeth.insert(std::lower_bound(teeth.begin(), teeth.end(), chosen), chosen);
    }
    return teeth;
}

QMap<int, QString> TeethChartPanel::TypedRemarks() const
{
    QMap<int, QString> remarks;
    for (auto kept = m_kept.cbegin(); kept != m_kept.cend(); ++kept) {
        // A kept tooth is listed only when its remarks changed; the chosen tooth, when there is
        // one, is listed in any case, even if its remarks are unchanged or empty.
        if (kept->entries.row.remarks != kept->unchangedRow.remarks)
            remarks.insert(kept.key(), kept->entries.row.remarks);
    }
    if (const int chosen = m_model.selectedTooth())
        remarks.insert(chosen, m_entries.row.remarks);
    return remarks;
}

void TeethChartPanel::AcceptEntries()
{
    // Takes every entry as saved: the baseline is reset and the other teeth's kept edits are
    // dropped.
    m_unchangedRow = m_entries.row;
    m_kept.clear();
    entriesEdited();
}

void TeethChartPanel::keepChosenEntries()
{
    // An unchanged tooth is not kept and is read from the server when chosen again.
    if (EntriesChanged())
        m_kept.insert(m_model.selectedTooth(), {m_entries, m_unchangedRow});
}

// The kept entries come back as they were left, with the colours picked for the tooth's own zones.
void TeethChartPanel::showKeptEntries(int tooth)
{
    // take removes the entry, so while the tooth is chosen its edits live only in m_entries.
    const KeptEntries kept = m_kept.take(tooth);
    m_model.select(tooth);
    m_entries = kept.entries;
    m_unchangedRow = kept.unchangedRow;
    refillWorkTypes(m_entries.row.list(ToothControl::Material));
    showZoneCaptions(m_entries.row.colors);
    showEntries();
    showPictures();
    // The written flag comes from the model's marks.
    emit toothLoaded(tooth, m_model.isWritten(tooth));
}

void TeethChartPanel::entriesEdited()
{
    m_model.setUnsaved(UnsavedTeeth());
}

void TeethChartPanel::showEntries()
{
    const ToothRow &row = m_entries.row;
    for (int i = 0; i < ToothListCount; ++i) {
        const int value = row.lists[std::size_t(i)];
        // An id of 0 shows an empty list, and a control is enabled only on an editable panel where
        // the entries allow it.
        m_lists[std::size_t(i)]->setData(value == 0 ? QString() : QString::number(value));
        m_lists[std::size_t(i)]->setEnabled(!m_readOnly && m_entries.isEnabled(ToothControl(i)));
    }
    const bool marks[] = {row.dislocated, row.implant, row.implantReady};
    for (const BoxDesign &design : BoxDesigns) {
        Tx11CheckBox *checkBox = box(design.control);
        checkBox->setChecked(marks[BoxIndex(design.control)]);
        checkBox->setEnabled(!m_readOnly && m_entries.isEnabled(design.control));
    }
    if (m_toothRemarks->toPlainText() != row.remarks) {
        // The text is set only when it differs, with signals blocked so the remarks handler does
        // not run again.
        const QSignalBlocker quiet(m_toothRemarks);
        m_toothRemarks->setPlainText(row.remarks);
    }
    // Remarks belong to a tooth: without one chosen they would have nowhere to go.
    const bool toothChosen = m_model.selectedTooth() != 0;
    m_toothRemarks->setReadOnly(!toothChosen);
    m_toothRemarks->setPlaceholderText(toothChosen ? QString()
                                                   : BiDiText(QStringLiteral("Choose a tooth to write its remarks."),
                                                              QStringLiteral("اختر سنا لكتابة ملاحظاته.")));
    entriesEdited();
}

void TeethChartPanel::showPictures()
{
    ScreenLookups &lookups = CurrentSession().lookups();
    m_zones->setPicture(LoadChartPicture(ChartPictureFile(lookups, ChartPicturesFolder(), ToothPicture(m_model.selectedTooth()))));
    // The contact-point and saddle pictures are replaced only when their list holds an id.
    if (const int contactPoint = m_entries.row.list(ToothControl::ContactPoint))
        ShowPicture(m_contactPointPicture, lookups, ContactPointPicture(contactPoint));
    if (const int saddle = m_entries.row.list(ToothControl::SaddleRelation))
        ShowPicture(m_saddleRelationPicture, lookups, SaddleRelationPicture(saddle));
}

void TeethChartPanel::showZoneCaptions(const ZoneColors &colors)
{
    ScreenLookups &lookups = CurrentSession().lookups();
    std::array<QString, ZoneCount> captions;
    for (int i = 0; i < ZoneCount; ++i)
        captions[std::size_t(i)] = ZoneCaption(lookups, colors[std::size_t(i)], InterfaceIsArabic());
    m_model.setZoneCaptions(captions);
}

void TeethChartPanel::listChanged(ToothControl control)
{
    const int value = list(control)->Data().toInt();
    m_entries.row.list(control) = value;
    entriesEdited();
    switch (control) {
    case ToothControl::Material:
        // A new material clears the work type and refills the work types for that material.
        m_entries.row.list(ToothControl::WorkType) = 0;
        refillWorkTypes(value);
        break;
    case ToothControl::SaddleRelation:
    case ToothControl::ContactPoint:
        if (value != 0)
            showPictures();
        break;
    default:
        break;
    }
}

void TeethChartPanel::refillWorkTypes(int materialId)
{
    // Without m_workTypesByMaterial, the work-type list keeps the items FillLists gave it.
    if (!m_workTypesByMaterial)
        return;
    const ToothListDesign &design = ToothListDesignOf(ToothControl::WorkType);
    Tx11FixedDropList *workTypes = list(ToothControl::WorkType);
    FillFixedDropList(CurrentSession().data(), *workTypes, WorkTypesSql(materialId), design.idField, design.nameEField,
                      design.nameAField);
    const int workType = m_entries.row.list(ToothControl::WorkType);
    // The current work type is selected again after the refill; 0 shows empty.
    workTypes->setData(workType == 0 ? QString() : QString::number(workType));
}

void TeethChartPanel::boxClicked(ToothControl control)
{
    // When ClickToothBox answers true, the zone captions are cleared; showEntries then shows the
    // new box states and which controls are enabled.
    if (ClickToothBox(m_entries, control, box(control)->Checked()))
        m_model.clearZoneCaptions();
    showEntries();
}

void TeethChartPanel::zoneClicked(int zone)
{
    // Ignored on a read-only panel or when no colour picker is set.
    if (m_readOnly || !m_pickZoneColor)
        return;
    const int picked = m_pickZoneColor();
    // 0 from the picker means no change.
    if (picked == 0)
        return;
    // A cancelled pick leaves the zone without colour.
    const int color = picked < 0 ? 0 : picked;
    // Zone z is colours[z − 1]: a pick of −1 on zone 4 writes 0 to colours[3] and shows the
    // caption of colour 0.
    m_entries.row.colors[std::size_t(zone - 1)] = color;
    m_model.setZoneCaption(zone, ZoneCaption(CurrentSession().lookups(), color, InterfaceIsArabic()));
    entriesEdited();
}
