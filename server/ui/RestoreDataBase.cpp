/*
 * Lets the user pick a backup folder, a month and a year, lists the sets in that month's backup
 * file, and restores the database from the chosen set. ListBackups checks the month and year,
 * fills a local data set with one row per set, readable or not, in position order, and keeps the
 * file name and the readable headers. RestoreChosenSet refuses a row with a fault note, asks for
 * confirmation, asks again for a set of another database, and hands the work to
 * BackUpRestoreSQLServer. After a successful restore it closes the window and ends the server.
 */
#include "server/ui/RestoreDataBase.h"

#include "foundation/common/SettingIds.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "server/data/ConnectionIni.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackupSets.h"
#include "server/ui/GeneralOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMap>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Makes a bilingual button with a hot key and uses the same hint, the key's name, in both
// languages.
Tx11BitBtn *button(QWidget *parent, const char *name, const QString &arabic, const QString &english,
                   const QString &hint, int key)
{
    Tx11BitBtn *control = BilingualButton(parent, QLatin1String(name), arabic, english, ShortCut(key, Qt::NoModifier));
    control->setHint_a(hint);
    control->setHint_e(hint);
    return control;
}

// Id of the message for a set of another database; its text takes that database's name as %1.
constexpr int AnotherDatabaseMessage = 7;

// The list's note of a set that cannot be restored.
QString SetFaultNote(const BackupSetFault &fault)
{
    // The fault text goes into both languages' wording unchanged.
    return BiDiText(QStringLiteral("damaged or missing: %1").arg(fault.text),
                    QStringLiteral("تالفة أو مفقودة: %1").arg(fault.text));
}

// Position and Note are filled in every row; BackupType and BackupFinishDate stay null for a set
// that cannot be restored.
const FieldDefs BackupContentFields = {
    {QStringLiteral("Position"), FieldType::SmallInt, 0, false, true},
    {QStringLiteral("BackupType"), FieldType::Integer, 0, false, true},
    {QStringLiteral("BackupFinishDate"), FieldType::DateTime, 0, false, true},
    {QStringLiteral("Note"), FieldType::String, 200, false, true},
};

} // namespace

TRestoreDataBase::TRestoreDataBase(Tx11AdoConnection &conn, MaySwapDatabase maySwap, std::function<void()> terminate,
                                   QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_conn(conn),
      m_maySwap(std::move(maySwap)),
      m_terminate(std::move(terminate))
{
    setObjectName(QStringLiteral("RestoreDataBase"));
    // The window deletes itself once closed, and that is also how the window from
    // OpenRestoreDatabase is freed.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(375, 200);
    setSizeGripEnabled(true);
    Fx = new Tx11Form(this);
    Fx->setOptions(FoSavePosition | FoSaveSize);
    Fx->setCaption_a(QStringLiteral("إسترجاع قاعدة بيانات"));
    Fx->setCaption_e(QStringLiteral("Restore Database"));
    Fx->BiStrings().SetItems({
        {1, QStringLiteral("Current connection will be closed to restore database"),
         QStringLiteral("سيتم اغلاق الاتصال الحالى لاسترجاع البيانات")},
        {2, QStringLiteral("You will restore the current DB with this DB."),
         QStringLiteral("ستقوم باستبدال النسخة الحالية بهذه النسخة")},
        {3, QStringLiteral("Invalid month number."), QStringLiteral("رقم الشهر غير صحيح .")},
        {4, QStringLiteral("Invalide Year Number."), QStringLiteral("رقم السنة غير صحيح.")},
        {5, QStringLiteral("No backup files at this date."), QStringLiteral("لا يوجد نسخة فى هذا التاريخ .")},
        {6, QStringLiteral("Restore Failed"), QStringLiteral("فشل فى عملية الاسترجاع")},
        {AnotherDatabaseMessage,
         QStringLiteral("This backup is of another database (%1); it will take the place of the current database."),
         QStringLiteral("هذه النسخة لقاعدة بيانات أخرى (%1)، وستحل محل قاعدة البيانات الحالية.")},
    });
    // Fills the folder, month and year when the form opens, so they show the stored setting and
    // that day's date.
    Fx->setBeforeOpen([this](QObject *, bool &) { FxOpen(); });

    Tx11Panel *formCap = DialogCaptionPanel(this, QStringLiteral("استعادة البيانات"), QStringLiteral("Restore Data"), 38);

    BackupFolder = new Tx11EditButton(this);
    BackupFolder->setObjectName(QStringLiteral("BackupFolder"));
    BackupFolder->setFixedSize(0); // as wide as the window lets it be
    connect(BackupFolder, &Tx11EditButton::buttonClicked, this, GuardedSlot([this](Tx11EditButton *) {
                BackupFolder->setText(ChooseBackupFolder(this, BackupFolder->text()));
            }));

    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    // The combo box is editable, so a typed month that is not in the list can reach ListBackups,
    // which checks it.
    cbMonth->setEditable(true);
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(QString::number(month));
    TextYear = new Tx11Edit(this);
    TextYear->setObjectName(QStringLiteral("TextYear"));
    TextYear->setMaxLength(4);
    TextYear->setFixedSize(1);

    dsBackupContent = new DataSet(this);
    dsBackupContent->setObjectName(QStringLiteral("dsBackupContent"));
    ds = new DataSource(dsBackupContent, this);
    G = new Tx11dbGrid(this);
    G->setObjectName(QStringLiteral("G"));
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect);
    const struct {
        const char *field;
        QString arabic;
        QString english;
    } columns[] = {{"Position", QStringLiteral("رقم النسخة"), QStringLiteral("Backup #")},
                   {"BackupFinishDate", QStringLiteral("تاريخ النسخة"), QStringLiteral("Backup Date")},
                   {"Note", QStringLiteral("ملاحظة"), QStringLiteral("Note")}};
    // Only three of the four fields get a column; BackupType stays in the data set for the restore
    // but is not shown.
    for (const auto &definition : columns) {
        TxColumn *column = G->Columns().Add();
        column->setFieldName(QLatin1String(definition.field));
        column->Title().setCaption_a(definition.arabic);
        column->Title().setCaption_e(definition.english);
    }
    G->setDataSource(ds);
    // A double click restores the current row just as Ok does, and is guarded the same way.
    G->setOnDblClick([this](QObject *) { Guarded([this] { RestoreChosenSet(); }); });

    // The hot keys are asked the last made first: the list button takes Enter before OK does.
    btnOk = button(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"), QStringLiteral("[Enter]"), VirtualKey::Return);
    btnCancel = button(this, "btnCancel", QStringLiteral("إلغاء"), QStringLiteral("Cancel"), QStringLiteral("[Esc]"),
                       VirtualKey::Escape);
    btnGetBackup = button(this, "btnGetBackup", QStringLiteral("عرض"), QStringLiteral("List"), QStringLiteral("[Enter]"),
                          VirtualKey::Return);
    for (Tx11BitBtn *control : {btnGetBackup, btnOk, btnCancel})
        connect(control, &QPushButton::clicked, this, GuardedSlot([this, control] { Button_Click(control); }));

    auto *folder = new QHBoxLayout;
    Tx11Label *folderCaption =
        ControlCaption(this, QStringLiteral("مجلد النسخ الاحتياطية"), QStringLiteral("Backup folder"), BackupFolder);
    // The caption keeps only the width it needs, so the stretch factor gives the rest of the row
    // to the folder field.
    folderCaption->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    folder->addWidget(folderCaption);
    folder->addWidget(BackupFolder, 1);
    auto *choice = new QHBoxLayout;
    choice->addWidget(cbMonth);
    choice->addWidget(TextYear);
    choice->addWidget(btnGetBackup);
    choice->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(formCap);
    layout->addLayout(folder);
    layout->addLayout(choice);
    layout->addWidget(G, 1);
    layout->addLayout(DialogButtonRow({btnOk, btnCancel}));
    resize(480, 340);
    Fx->Loaded();
}

void TRestoreDataBase::FxOpen()
{
    // The folder opens as the server's stored backup path, or as the setting's default when none
    // is stored.
    BackupFolder->setText(
        m_conn.ReadSetting(SettingId::BackupPath, SettingDefaultText(SettingId::BackupPath)).toString());
    const QDate today = QDate::currentDate();
    // Combo indexes start at 0, so month 3 selects the item "3" at index 2.
    cbMonth->setCurrentIndex(today.month() - 1);
    TextYear->setText(QString::number(today.year()));
}

void TRestoreDataBase::Button_Click(Tx11BitBtn *sender)
{
    // Cancel, and any sender other than List and Ok, closes the window, which then deletes itself.
    if (sender == btnGetBackup)
        ListBackups();
    else if (sender == btnOk)
        RestoreChosenSet();
    else
        close();
}

QString TRestoreDataBase::MonthFileName() const
{
    // As typed, as the backups name their files after the backup path.
    const QString folder = BackupFolder->text();
    const int month = cbMonth->currentText().trimmed().toInt();
    // The year is used as typed and the month is padded to two digits. Month 4 gives "04", so the
    // name is the folder, the year's text, "04" and ".bak".
    return folder + TextYear->text() + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral(".bak");
}

void TRestoreDataBase::ListBackups()
{
    bool monthIsNumber = false;
    // The month text has to parse as an integer.
    cbMonth->currentText().trimmed().toInt(&monthIsNumber);
    if (!monthIsNumber)
        ShowErrorAbort(Fx->GetBiString(3), cbMonth);
    // The backups name their files by the Gregorian year of the server's clock.
    const QString year = TextYear->text().trimmed();
    // A year that is blank after trimming passes this check, and its text then goes into the file
    // name unchanged.
    if (!year.isEmpty() && !IsCalendarYear(year.toInt()))
        ShowErrorAbort(Fx->GetBiString(4), TextYear);
    // The earlier listing, its file name and its headers are cleared before the new month is read,
    // so an old row is never restored from a new month's file.
    dsBackupContent->close();
    m_listedFile.clear();
    m_listedSets.clear();
    const QString fileName = MonthFileName();
    if (!QFileInfo(fileName).isFile())
        ShowErrorAbort(Fx->GetBiString(5), cbMonth);

    // The sets that cannot be restored are listed too, in their place, with why.
    const BackupListing listing = ListBackupSets(fileName, BackupKey::load(BackupKeyFileName()));
    // Rows are keyed by position, so readable sets and faults come out in one ascending order. A
    // fault is inserted after the sets, so a fault at a set's position replaces that set's row.
    QMap<int, QVariantList> rows;
    for (const BackupSetHeader &set : listing.sets)
        rows.insert(set.position, {set.position, int(set.type), set.finishDate, QString()});
    for (const BackupSetFault &fault : listing.faults)
        rows.insert(fault.position, {fault.position, QVariant(), QVariant(), SetFaultNote(fault)});
    DataPacket packet;
    packet.fields = BackupContentFields;
    for (const QVariantList &row : rows)
        packet.rows.append(row);
    dsBackupContent->setData(packet);
    m_listedFile = fileName;
    // Only readable headers are kept; the restore looks up the chosen position among them to
    // compare database identities.
    m_listedSets = listing.sets;
}

void TRestoreDataBase::RestoreChosenSet()
{
    // When nothing is listed, or the list is empty, Ok and a double click do nothing.
    if (!dsBackupContent->isActive() || dsBackupContent->isEmpty())
        return;
    const int position = dsBackupContent->fieldByName(QStringLiteral("Position")).value().toInt();
    const int type = dsBackupContent->fieldByName(QStringLiteral("BackupType")).value().toInt();
    // A row with a note is a set that cannot be restored, and its note goes into the failure
    // message.
    if (const QString note = dsBackupContent->fieldByName(QStringLiteral("Note")).asString(); !note.isEmpty())
        ShowErrorAbort(Fx->GetBiString(6) + QStringLiteral("\n") + note);
    if (!Sure(Fx->GetBiString(2), false))
        return;
    RestoreSource source = RestoreSource::ThisDatabase;
    const auto chosen = std::find_if(m_listedSets.cbegin(), m_listedSets.cend(),
                                     [position](const BackupSetHeader &set) { return set.position == position; });
    // The identity check runs only when the chosen position's header was listed and the connection
    // is open; otherwise the set is restored as one of this database.
    if (chosen != m_listedSets.cend() && m_conn.Connected()
        && chosen->databaseId != DatabaseIdentity(*m_conn.connection())) {
        if (!Sure(Fx->GetBiString(AnotherDatabaseMessage).arg(chosen->databaseName), false))
            return;
        source = RestoreSource::AnotherDatabase;
    }
    // The target is always the database file named in the connection settings, whichever set is
    // chosen.
    const QString databaseName = ConnectionIni::DatabaseFile();
    BackUpRestoreSQLServer restore;
    QString failure;
    // On failure the window stays open and the error box shows the reason.
    if (!restore.RestoreSQLDataBase(databaseName, m_listedFile, m_conn, type, position, m_maySwap, &failure, source)) {
        ShowError(Fx->GetBiString(6) + QStringLiteral("\n") + failure);
        return;
    }
    QMessageBox::information(this, QApplication::applicationName(), Fx->GetBiString(1));
    // The window closes before the server ends, either through the terminate callback that was
    // given or through the application's quit when none was given.
    close();
    if (m_terminate)
        m_terminate();
    else
        QCoreApplication::quit();
}

void OpenRestoreDatabase(Tx11AdoConnection &Conn, const MaySwapDatabase &maySwap,
                         const std::function<void()> &terminate)
{
    // Built without a parent and run modally; the window deletes itself when closed.
    auto *window = new TRestoreDataBase(Conn, maySwap, terminate);
    window->exec();
}
