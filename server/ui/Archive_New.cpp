/*
 * Builds the database set-up window and carries out its OK. The top rows show the server and the
 * data folder. One page describes a new database with its first group, user and password, and the
 * other picks an existing file from that folder. OK goes by the check box on the existing page,
 * not by the page on show. Each refusal goes through ShowErrorAbort with the field to blame. A
 * success writes the ini file, leaves dm.Conn open on the file and accepts the dialog.
 */
#include "server/ui/Archive_New.h"

#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "server/data/ConnectionIni.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/FirstAccounts.h"
#include "server/startup/DatabaseFiles.h"
#include "server/startup/ServerLog.h"
#include "server/startup/TDM.h"
#include "server/ui/ServerBoxes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Keys into the form's two-language string table filled in the constructor; each names the text
// shown for one refusal or one success.
enum Message {
    MsgDatabaseName = 1,
    MsgStoragePath = 2,
    MsgAdminGroup = 3,
    MsgUserName = 4,
    MsgPassword = 5,
    MsgPasswordMismatch = 6,
    MsgCreated = 8,
    MsgSelected = 9,
    MsgWrongStructure = 10,
    MsgPlainName = 11,
    MsgExists = 12,
};

// The window opens at its designed size and may only grow: the row captions shrink before
// their fields, so a smaller window would cut them.
constexpr QSize DesignedSize(456, 510);

// A line edit with its object name set; fixedSize goes to the control's own setFixedSize, 3 unless
// the caller passes another value.
Tx11Edit *Edit(QWidget *parent, const char *name, int fixedSize = 3)
{
    auto *edit = new Tx11Edit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(fixedSize);
    return edit;
}

// A row caption in both languages, the UTF-8 texts taken as written; control, when given, is
// handed to ControlCaption with them.
Tx11Label *Caption(QWidget *parent, const char *arabic, const char *english, QWidget *control = nullptr)
{
    return ControlCaption(parent, QString::fromUtf8(arabic), QString::fromUtf8(english), control);
}

// The caption is built for the same control it sits beside on the row.
void AddRow(QFormLayout *form, QWidget *parent, const char *arabic, const char *english, QWidget *control)
{
    form->addRow(Caption(parent, arabic, english, control), control);
}

// The texts compare exactly; only blanks are ignored when a field counts as empty.
bool IsBlank(const Tx11Edit *edit)
{
    return edit->text().trimmed().isEmpty();
}

} // namespace

TArchiveNew::TArchiveNew(TDM &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("ArchiveNew"));
    setWindowTitle(QStringLiteral("Database set-up"));
    setSizeGripEnabled(true);
    // The form keeps the window centred and saves its place and size; its before-open hook runs
    // the same field reset that the constructor runs at its end.
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter | FoSavePosition | FoSaveSize);
    Fx->setBeforeOpen([this](QObject *, bool &) { FxBeforeOpen(); });
    // Each entry pairs a key with its English and Arabic texts, fetched later through GetBiString
    // by key.
    Fx->BiStrings().SetItems({
        {MsgDatabaseName, QStringLiteral("Please enter Database name."),
         QStringLiteral("من فضلك أدخل اسم قاعدة البيانات")},
        {MsgStoragePath, QStringLiteral("Please enter storage path."),
         QStringLiteral("من فضلك أدخل مسار قاعدة البيانات")},
        {MsgAdminGroup, QStringLiteral("Please enter suggested administrators group name."),
         QStringLiteral("من فضلك أدخل المسمى المقترح لمجموعة الإدارة.")},
        {MsgUserName, QStringLiteral("Please enter user name."), QStringLiteral("من فضلك أدخل اسم المستخدم.")},
        {MsgPassword, QStringLiteral("Please enter password with confirmation."),
         QStringLiteral("من فضلك أدخل كلمة المرور مع التأكيد.")},
        {MsgPasswordMismatch, QStringLiteral("Password mismatch. Please confirm password."),
         QStringLiteral("كلمتى المرور غير متطابقتين.")},
        {7, QStringLiteral("Storage path must not exist. It will be created."),
         QStringLiteral("مسار تخزين الأرشيف لابد ألا يكون موجودا من قبل حيث سيتم إنشاؤه.")},
        {MsgCreated, QStringLiteral("New Database has been created successfuly and ready for use."),
         QStringLiteral("تم إنشاء قاعدة البيانات بنجاح وجاهز للإستخدام.")},
        {MsgSelected, QStringLiteral("The database has been selected successfully."),
         QStringLiteral("تم اختيار قاعدة البيانات بنجاح.")},
        {MsgWrongStructure, QStringLiteral("Incorrect archive structure.Please select correct database ."),
         QStringLiteral("من فضلك اختر قاعدة البيانات الصحيحة")},
        {MsgPlainName, QStringLiteral("The database name must be a plain file name, without \"/\", \"\\\" or \"..\"."),
         QStringLiteral("اسم قاعدة البيانات لابد أن يكون اسم ملف بسيط بدون / أو \\ أو ..")},
        {MsgExists, QStringLiteral("A database of that name exists already in the data folder."),
         QStringLiteral("توجد قاعدة بيانات بهذا الاسم في مجلد البيانات.")},
    });

    HostName = Edit(this, "HostName");
    // Read-only because FxBeforeOpen always sets it to ConnectionIni::LocalHost.
    HostName->setReadOnly(true);
    xdbPath = new Tx11EditButton(this);
    xdbPath->setObjectName(QStringLiteral("xdbPath"));
    xdbPath->setFixedSize(0); // as wide as the window lets it be, with its button in sight
    connect(xdbPath, &Tx11EditButton::buttonClicked, this, GuardedSlot([this] { xdbPath_OnButtonClick(); }));
    // Typing a folder empties the list of existing databases; because cbExistedDBClick only fills
    // an empty list, the next click then reads the new folder.
    connect(xdbPath, &QLineEdit::textEdited, this, [this] { ExistingSQLDbName->clear(); });
    auto *server = new QFormLayout;
    server->addRow(Caption(this, "خادم قاعدة البيانات", "Database server"));
    AddRow(server, this, "اسم الخادم", "Server name", HostName);
    AddRow(server, this, "مجلد البيانات", "Data folder", xdbPath);

    Pages = new Tx11PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto *newPage = new Tx11TabSheet(Pages);
    newPage->setObjectName(QStringLiteral("tsNew"));
    newPage->setCaption_a(QStringLiteral("قاعدة بيانات جديد"));
    newPage->setCaption_e(QStringLiteral("New Database"));
    ArchiveName = Edit(newPage, "ArchiveName");
    AdminGroup = Edit(newPage, "AdminGroup");
    UserName = Edit(newPage, "UserName");
    Password1 = Edit(newPage, "Password1");
    Password2 = Edit(newPage, "Password2");
    for (Tx11Edit *password : {Password1, Password2})
        password->setEchoMode(QLineEdit::Password);
    auto *newForm = new QFormLayout(newPage);
    newForm->addRow(Caption(newPage, "إنشاء قاعدة بيانات جديدة", "Create new Database"));
    AddRow(newForm, newPage, "اسم قاعدة البيانات", "Database  name", ArchiveName);
    AddRow(newForm, newPage, "مجموعة مديرالنظام", "Admin. group", AdminGroup);
    newForm->addRow(Caption(newPage, " دخول المستخدم ", " User login "));
    AddRow(newForm, newPage, "اسم المستخدم", "User name", UserName);
    AddRow(newForm, newPage, "كلمة المرور", "Password", Password1);
    AddRow(newForm, newPage, "مرة أخرى للتأكد", "Confirm password", Password2);

    auto *existingPage = new Tx11TabSheet(Pages);
    existingPage->setObjectName(QStringLiteral("tsExisting"));
    existingPage->setCaption_a(QStringLiteral("قاعدة بيانات  موجود"));
    existingPage->setCaption_e(QStringLiteral("Existing Database"));
    // The check box's state, not the page on show, decides whether OK creates or chooses a
    // database (Button_Click).
    cbExistedDB = new Tx11CheckBox(existingPage);
    cbExistedDB->setObjectName(QStringLiteral("cbExistedDB"));
    cbExistedDB->setCaption_a(QStringLiteral("اختر قاعدة بيانات"));
    cbExistedDB->setCaption_e(QStringLiteral("Choose Existed Database"));
    auto *existingGroup = new QWidget(existingPage);
    ExistingSQLDbName = new QComboBox(existingGroup);
    ExistingSQLDbName->setObjectName(QStringLiteral("ExistingSQLDbName"));
    ExistingSQLDbName->setMinimumWidth(205);
    auto *existingForm = new QFormLayout(existingGroup);
    AddRow(existingForm, existingGroup, "اسم قاعدة البيانات", "Database Name", ExistingSQLDbName);
    cbExistedDB->setControl(existingGroup);
    connect(cbExistedDB, &Tx11CheckBox::clicked, this, GuardedSlot([this] { cbExistedDBClick(); }));
    auto *existingLayout = new QVBoxLayout(existingPage);
    existingLayout->addWidget(cbExistedDB);
    existingLayout->addWidget(existingGroup);
    existingLayout->addStretch();
    // The new-database page is shown first.
    Pages->setActivePage(newPage);

    auto *body = new QVBoxLayout;
    body->addLayout(server);
    body->addWidget(Pages, 1);
    LayOutOkCancelDialog(this, QStringLiteral("إعداد قاعدة البيانات"), QStringLiteral("Database set-up"), body,
                         [this](QObject *button) { Button_Click(button); });
    setMinimumSize(DesignedSize);
    resize(DesignedSize);
    // Fields get their defaults at construction too, not only when the form opens.
    FxBeforeOpen();
}

void TArchiveNew::FxBeforeOpen()
{
    // Resets every field. The data folder becomes the program folder's Data subfolder with a
    // trailing slash, e.g. /opt/prog/Data/ for a program in /opt/prog. The group and user names
    // come from a default FirstAccounts, and the passwords and the database list start empty.
    HostName->setText(ConnectionIni::LocalHost);
    xdbPath->setText(QDir(ProgramFolder()).filePath(QStringLiteral("Data")) + QLatin1Char('/'));
    const FirstAccounts defaults;
    ArchiveName->setText(QStringLiteral("DravenorDB"));
    AdminGroup->setText(defaults.groupName);
    UserName->setText(defaults.userName);
    Password1->clear();
    Password2->clear();
    ExistingSQLDbName->clear();
}

QString TArchiveNew::DataFolderPath() const
{
    // A relative entry is resolved against the program folder and cleaned, e.g. "Data/" with the
    // program in /opt/prog gives /opt/prog/Data. An absolute entry is kept, only trimmed and
    // cleaned.
    if (IsBlank(xdbPath))
        ShowErrorAbort(Fx->GetBiString(MsgStoragePath), xdbPath);
    return QDir(QDir(ProgramFolder()).absoluteFilePath(xdbPath->text().trimmed())).absolutePath();
}

void TArchiveNew::Button_Click(QObject *sender)
{
    // Cancel is known by the button's object name; any other sender counts as OK.
    if (sender->objectName() == QLatin1String("btnCancel")) {
        reject();
        return;
    }
    if (cbExistedDB->Checked())
        UseExistingDatabase();
    else
        CreateNewDatabase();
}

void TArchiveNew::cbExistedDBClick()
{
    // Only an empty list is filled, so a list already read keeps its selection until a change of
    // folder clears it.
    if (ExistingSQLDbName->count() == 0)
        FillDatabaseList();
}

void TArchiveNew::xdbPath_OnButtonClick()
{
    // An empty answer means the folder dialog was cancelled; the entry stays as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select database path"),
                                                             xdbPath->text());
    if (folder.isEmpty())
        return;
    // The trailing slash matches the form FxBeforeOpen writes. A new folder clears the list, just
    // as typing does.
    xdbPath->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    ExistingSQLDbName->clear();
}

void TArchiveNew::FillDatabaseList()
{
    ExistingSQLDbName->clear();
    // A blank folder is refused by DataFolderPath before anything is listed.
    ExistingSQLDbName->addItems(LabDatabaseNames(DataFolderPath()));
}

void TArchiveNew::CreateNewDatabase()
{
    // Checked in this order, so the first blank field is the one reported. Only the first password
    // must be filled; a blank confirmation then fails the mismatch test below.
    const std::pair<Tx11Edit *, Message> required[] = {
        {ArchiveName, MsgDatabaseName}, {AdminGroup, MsgAdminGroup}, {UserName, MsgUserName}, {Password1, MsgPassword}};
    for (const auto &[edit, message] : required)
        if (IsBlank(edit))
            ShowErrorAbort(Fx->GetBiString(message), edit);
    // The passwords compare untrimmed, exactly as typed.
    if (Password1->text() != Password2->text())
        ShowErrorAbort(Fx->GetBiString(MsgPasswordMismatch), Password1);

    const QString folder = DataFolderPath();
    QString file;
    try {
        // DatabaseFilePath throws AppError for a name that is not a plain file name. That is
        // reported with the plain-name message rather than the error's own text.
        file = DatabaseFilePath(folder, ArchiveName->text());
    } catch (const AppError &) {
        ShowErrorAbort(Fx->GetBiString(MsgPlainName), ArchiveName);
    }
    // An existing file is never overwritten, so the cleanup below can only touch files this call
    // made.
    if (QFileInfo::exists(file))
        ShowErrorAbort(Fx->GetBiString(MsgExists), ArchiveName);
    bool created = false;
    try {
        // mkpath also succeeds when the folder exists already.
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("The data folder %1 cannot be made.").arg(folder));
        // The group and user names are stored trimmed, the password exactly as typed.
        createLabDatabase(file, FirstAccounts{.groupName = AdminGroup->text().trimmed(),
                                              .userName = UserName->text().trimmed(),
                                              .password = Password1->text()});
        // Set only once the file exists, so a failure in mkpath or createLabDatabase removes
        // nothing.
        created = true;
        m_dm.Conn.Open(file);
        ConnectionIni::Write(file);
    } catch (const AppError &error) {
        // Any failure leaves the connection closed, whether opening the file or writing the ini
        // file failed.
        m_dm.Conn.Close();
        // A database that the ini file cannot name would only block the next try under its name.
        if (created)
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(suffix));
        ShowErrorAbort(error.message(), ArchiveName);
    }
    // Only the file and the user name are logged, never the password.
    ServerLogLine(QStringLiteral("Created the database %1 with the administrator \"%2\".").arg(file, UserName->text().trimmed()));
    ShowMsg(Fx->GetBiString(MsgCreated));
    accept();
}

void TArchiveNew::UseExistingDatabase()
{
    // A blank choice is refused before the folder is read.
    if (ExistingSQLDbName->currentText().trimmed().isEmpty())
        ShowErrorAbort(Fx->GetBiString(MsgDatabaseName), ExistingSQLDbName);
    const QString folder = DataFolderPath();
    QString file;
    try {
        file = DatabaseFilePath(folder, ExistingSQLDbName->currentText());
        // Whatever dm held is closed before the chosen file opens, so a failure after this point
        // leaves dm with no open connection.
        m_dm.Conn.Close();
        m_dm.Conn.Open(file);
        // A file that opens but lacks the required tables is closed again before the refusal.
        if (!HasRequiredTables(*m_dm.Conn.connection())) {
            m_dm.Conn.Close();
            ShowErrorAbort(Fx->GetBiString(MsgWrongStructure), ExistingSQLDbName);
        }
        // Objects missing from the chosen file's schema are added before the ini file names it.
        AddMissingSchemaObjects(*m_dm.Conn.connection());
        ConnectionIni::Write(file);
    } catch (const AppError &error) {
        m_dm.Conn.Close();
        ShowErrorAbort(error.message(), ExistingSQLDbName);
    }
    ServerLogLine(QStringLiteral("Chose the database %1.").arg(file));
    ShowMsg(Fx->GetBiString(MsgSelected));
    accept();
}

void ShowBindError(const QString &errorText)
{
    // The fixed text is shown first, whatever the cause, then the transport's own text in the
    // error box.
    ShowStartUpMessage(QStringLiteral("Could not bind socket. Address and port are already in use"));
    ShowStartUpError(errorText);
}
