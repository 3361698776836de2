#include "server/remote/DocumentService.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/CallerText.h"
#include "platform/core/DiskSpace.h"
#include "platform/core/DurableFiles.h"
#include "platform/core/Errors.h"
#include "platform/db/Statement.h"
#include "server/data/RecordSet.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/providers/ProviderList.h"
#include "server/providers/SpillBudget.h"
#include "server/remote/DocumentClaims.h"
#include "server/remote/SessionWriteRules.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 BlockSize = 16384;

// The pass phrase lives in the server's ini, out of the clients' reach; the default keeps
// existing callers working. An empty phrase refuses every upload.
QString DocumentPassPhrase()
{
    return ReadIniValue(QStringLiteral("Documents"), QStringLiteral("PassPhrase"),
                        QStringLiteral("KQVfernTaloprix60471;"))
        .toString();
}

// Compares without an early exit, so the time taken tells nothing about the matching prefix.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const qsizetype length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString DefaultStorageFolder()
{
    return ProgramFolder() + QStringLiteral("Files");
}

QString FolderNotMadeText(const QString &folder)
{
    return InBothLanguages(QStringLiteral("Cannot create the folder %1."), QStringLiteral("تعذر إنشاء المجلد %1."))
        .arg(folder);
}

// The storage folder of Settings row 2; when that is empty and create is set, the folder Files
// beside the program, which then becomes row 2. Only an upload writes the row: a download, a
// deletion and the sweep at start and on the timer leave a missing row missing.
QString StorageFolder(Tx11AdoConnection &connection, bool create)
{
    QString folder = connection.LookUpSetting(SettingId::StoragePath, QString()).toString();
    if (folder.isEmpty() && create) {
        folder = DefaultStorageFolder();
        if (!QDir().mkpath(folder))
            throw AppError(FolderNotMadeText(folder));
        connection.SaveSetting(SettingId::StoragePath, folder);
    }
    return folder;
}

// The path of an existing stored file, or empty when the name is no stored name or the file
// resolves outside the storage folder (a link, for one).
QString StoredFilePath(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || !IsDocumentFileName(name))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(QDir(folder).filePath(name)).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return {};
    return file;
}

// The stored names that the rows hold in the field; throws for a field the rows lack.
QStringList DocumentNames(const RecordSet &rows, const QString &field)
{
    const int column = rows.fieldIndex(field);
    if (column < 0)
        throw AppError(
            InBothLanguages(QStringLiteral("The rows have no field %1."), QStringLiteral("لا حقل %1 في السجلات."))
                .arg(field));
    QStringList names;
    for (const QVariantList &row : rows.rows) {
        const QString name = row.at(column).toString();
        if (IsDocumentFileName(name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

// Files older than this that no row names are swept away.
QDateTime UnclaimedSince()
{
    return QDateTime::currentDateTimeUtc().addSecs(-std::chrono::seconds(DocumentUploads::UnclaimedLife).count());
}

QString MiBText(qint64 bytes)
{
    return QString::number(double(bytes) / SpillBudget::MiB, 'f', 1);
}

// Takes the room of a document of the size in the file, opened and empty, before a byte of it
// is written, so that the disk either gives all of it now or the upload is refused with nothing
// stored. When the file lies on the database's disk, the room never comes out of the free space
// that the disk keeps for the users' saves (the reserve of DatabaseDiskReserveMiB): the free
// space is read where the room is taken, under the lock of every taking of room on that disk
// (DiskSpace.h, which also counts room the disk reports late), and once more after it.
void TakeDocumentRoom(int file, qint64 bytes, const QString &databaseFolder)
{
    const bool besideDatabase = !databaseFolder.isEmpty() && LiesOnDiskOf(file, databaseFolder);
    const qint64 reserve = besideDatabase ? SpillBudget::server().bounds().databaseReserveBytes : 0;
    const auto refuseForReserve = [&](qint64 free) {
        const QString english = QStringLiteral("The document of %1 MiB cannot be stored: its folder is on the "
                                               "database's disk, which keeps %2 MiB free for the users' saves, and "
                                               "%3 MiB are free.");
        const QString arabic = QStringLiteral("لا يمكن حفظ المستند الذي حجمه %1 ميغابايت: مجلده على قرص قاعدة "
                                              "البيانات الذي يُبقي %2 ميغابايت فارغة لحفظ عمل المستخدمين، والفارغ منه "
                                              "%3 ميغابايت.");
        throw AppError(InBothLanguages(english.arg(MiBText(bytes), MiBText(reserve), MiBText(free)),
                                       arabic.arg(MiBText(bytes), MiBText(reserve), MiBText(free))));
    };
    TakeDiskRoom(file, bytes, besideDatabase ? bytes + reserve : 0, [&](qint64 free) {
        if (besideDatabase && free - bytes < reserve)
            refuseForReserve(free);
        if (bytes == 0)
            return;
        if (const int failure = ::posix_fallocate(file, 0, bytes); failure != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(failure));
            const QString english = QStringLiteral("The document of %1 MiB cannot be stored: the disk of its folder "
                                                   "has no room for it (%2).");
            const QString arabic =
                QStringLiteral("لا يمكن حفظ المستند الذي حجمه %1 ميغابايت: لا يتسع له قرص مجلده (%2).");
            throw AppError(InBothLanguages(english.arg(MiBText(bytes), reason), arabic.arg(MiBText(bytes), reason)));
        }
    });
    // Whatever else took the disk meanwhile, an upload is never what leaves it under the reserve.
    if (besideDatabase) {
        if (const qint64 free = FreeDiskBytes(file, reserve); free < reserve)
            refuseForReserve(free + bytes);
    }
}

} // namespace

void SweepStoredDocuments(Tx11AdoConnection &connection)
{
    const QString folder = StorageFolder(connection, false);
    if (!folder.isEmpty())
        SweepUnnamedDocuments(folder, NamedDocuments(*connection.connection()), UnclaimedSince());
}

bool IsStoredDocument(Tx11AdoConnection &connection, const QString &name)
{
    return !StoredFilePath(StorageFolder(connection, false), name).isEmpty();
}

bool CopyStreamToFile(QIODevice &Stream, const QString &FileName, const std::function<void(int)> &Callback,
                      const std::function<void(int)> &takeRoom)
{
    QFile file(FileName);
    const auto fail = [&file](const QString &prefix, const QString &text) {
        WriteLogLine(prefix + text);
        file.close();
        file.remove();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        WriteLogLine(QStringLiteral("CopyStreamToFile2:") + file.errorString());
        return false;
    }
    if (takeRoom) {
        try {
            takeRoom(file.handle());
        } catch (...) {
            file.close();
            file.remove();
            throw;
        }
    }

    const auto copyBlock = [&]() -> qint64 {
        const QByteArray block = Stream.read(BlockSize);
        return block.isEmpty() ? 0 : file.write(block);
    };
    qint64 written = copyBlock();
    while (written > 0) {
        written = copyBlock();
        if (written < 0)
            break;
        if (Callback)
            Callback(static_cast<int>(written));
    }
    if (written < 0)
        return fail(QStringLiteral("CopyStreamToFile2:"), file.errorString());
    if (!file.flush())
        return fail(QStringLiteral("CopyStreamToFile1:"), file.errorString());
    // The row that names the document is committed durably: its bytes and its name in the folder
    // are on the disk before the caller hears that it is stored.
    if (!SyncFile(file.handle()) || !SyncFolderOf(FileName))
        return fail(QStringLiteral("CopyStreamToFile1:"), QString::fromLocal8Bit(std::strerror(errno)));
    file.close();
    return true;
}

QString DocumentService::storeDocument(const QByteArray &data, const Progress &progress)
{
    try {
        if (data.size() > MaxDocumentBytes)
            throw AppError(InBothLanguages(QStringLiteral("The document is larger than %1 bytes."),
                                           QStringLiteral("المستند أكبر من %1 بايت."))
                               .arg(MaxDocumentBytes));
        const QString folder = StorageFolder(m_connection, true);
        const QSet<QString> named = NamedDocuments(*m_connection.connection());
        SweepUnnamedDocuments(folder, named, UnclaimedSince());
        const SessionWriteRules *rules = SessionWriteRules::current();
        const int user = rules ? rules->sessionUser().value_or(0) : 0;
        const QString name = NewDocumentFileName();
        DocumentUploads::Admission admission =
            DocumentUploads::instance().admit(user, name, data.size(), folder, named);
        const QString path = QDir(folder).filePath(name);
        QByteArray content = data;
        QBuffer stream(&content);
        stream.open(QIODevice::ReadOnly);
        const QString databaseFolder = QFileInfo(m_connection.connection()->path()).absolutePath();
        const auto takeRoom = [&](int file) { TakeDocumentRoom(file, data.size(), databaseFolder); };
        if (!CopyStreamToFile(stream, path, progress, takeRoom))
            throw AppError(InBothLanguages(QStringLiteral("The document could not be written."),
                                           QStringLiteral("تعذرت كتابة المستند.")));
        admission.stored();
        return name;
    } catch (const std::exception &failure) {
        WriteLogLine(QStringLiteral("DocCheckIn:") + EnglishLineOf(QString::fromUtf8(failure.what())));
        throw;
    }
}

QString DocumentService::DocCheckIn(const QByteArray &pFileData, const Progress &pCallBack)
{
    return storeDocument(pFileData, pCallBack);
}

QString DocumentService::DocCheckIn_2(const QString &pTableName, const QByteArray &pFileData, const Progress &pCallBack)
{
    const QString phrase = DocumentPassPhrase();
    if (phrase.isEmpty() || !ConstantTimeEquals(DecodeLetterPairs(pTableName).toUtf8(), phrase.toUtf8()))
        throw AppError(InBothLanguages(QStringLiteral("Incorrect Login"), QStringLiteral("الدخول غير صحيح")));
    if (!QDir().mkpath(DefaultStorageFolder())) {
        const QString text = FolderNotMadeText(DefaultStorageFolder());
        WriteLogLine(QStringLiteral("DocCheckIn:") + EnglishLineOf(text));
        throw AppError(text);
    }
    return storeDocument(pFileData, pCallBack);
}

std::optional<QByteArray> DocumentService::openStoredDocument(int userId, const QString &name, int &index)
{
    const QString path = StoredFilePath(StorageFolder(m_connection, false), name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        WriteLogLine(QStringLiteral("DocCopyOutForPreview:File not found ") + CallerText(name));
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    m_files.push_back({true, userId, 0});
    index = static_cast<int>(m_files.size()) - 1;
    return content;
}

std::optional<QByteArray> DocumentService::DocCopyOutForPreview(int pUser_ID, const QString &pTableName,
                                                                const QString &pFieldName, const QString &FCRI,
                                                                const QString &CheckPath, int &FIndex)
{
    if (CheckPath.isEmpty())
        return std::nullopt;
    QString criteria;
    QString field;
    std::optional<RecordSet> rows;
    try {
        criteria = DecodeUrlLetterPairs(FCRI);
        const QString table = DocumentTable(*m_connection.connection(), DecodeUrlLetterPairs(pTableName));
        field = DecodeUrlLetterPairs(pFieldName);
        rows =
            m_connection.OpenRecordSet(QStringLiteral("Select * From ") + table + QStringLiteral("  where ") + criteria,
                                       db::Origin::Client);
    } catch (const std::exception &failure) {
        WriteLogLine(QStringLiteral("DocCopyOutForPreview:")
                     + CallerText(EnglishLineOf(QString::fromUtf8(failure.what()))));
        throw;
    }
    if (!rows || rows->rows.isEmpty()) {
        throw AppError(InBothLanguages(QStringLiteral("The required document (%1) not found in database!."),
                                       QStringLiteral("المستند المطلوب (%1) غير موجود في قاعدة البيانات!."))
                           .arg(CallerText(criteria)));
    }
    // Only a document that one of the rows names in the field: the criteria alone would hand out
    // any stored file to whoever can read one row of any table.
    if (!DocumentNames(*rows, field).contains(CheckPath, Qt::CaseInsensitive))
        throw AppError(
            InBothLanguages(QStringLiteral("The document %1 is not named in the field %2 of the rows asked for."),
                            QStringLiteral("المستند %1 غير مسمى في الحقل %2 من السجلات المطلوبة."))
                .arg(CheckPath, field));
    return DocCopyOutForPreview_2(pUser_ID, CheckPath, FIndex);
}

std::optional<QByteArray> DocumentService::DocCopyOutForPreview_2(int pUser_ID, const QString &CheckPath, int &FIndex)
{
    if (CheckPath.isEmpty())
        return std::nullopt;
    try {
        return openStoredDocument(pUser_ID, CheckPath, FIndex);
    } catch (const std::exception &failure) {
        WriteLogLine(QStringLiteral("DocCopyOutForPreview:")
                     + CallerText(EnglishLineOf(QString::fromUtf8(failure.what()))));
        throw;
    }
}

void DocumentService::DocDelete(const QString &pTableName, const QString &pFieldName, const QString &FCRI,
                                const QString &ProvName)
{
    try {
        const QString table = DocumentTable(*m_connection.connection(), DecodeUrlLetterPairs(pTableName));
        const QString field = DecodeUrlLetterPairs(pFieldName);
        const QString criteria = DecodeUrlLetterPairs(FCRI);
        const QString provider = DecodeUrlLetterPairs(ProvName);
        const std::optional<RecordSet> rows =
            m_connection.OpenRecordSet(QStringLiteral(" Select * from ") + table + QStringLiteral(" where ") + criteria,
                                       db::Origin::Client);
        if (!rows)
            throw AppError(m_connection.ErrorMessage());
        const QStringList names = DocumentNames(*rows, field);
        // The rows go first: a failed delete must not leave rows that name missing files.
        const auto connection = m_connection.connection();
        connection->prepare(QStringLiteral("Delete from ") + table + QStringLiteral(" where ") + criteria,
                            db::Origin::Client)
            .run();
        const QString folder = StorageFolder(m_connection, false);
        for (const QString &name : names) {
            // A file that a row of any table still names stays.
            const QString path = StoredFilePath(folder, name);
            if (!path.isEmpty() && !IsDocumentNamed(*connection, name))
                QFile::remove(path);
        }
        m_providers.Refresh(*connection, provider);
    } catch (const std::exception &failure) {
        WriteLogLine(QStringLiteral("DocDelete:") + CallerText(EnglishLineOf(QString::fromUtf8(failure.what()))));
        throw;
    }
}

void DocumentService::FreeFileList(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_files.size()))
        throw AppError(InBothLanguages(QStringLiteral("No downloaded document has the index %1."),
                                       QStringLiteral("لا مستند منزَّل بالرقم %1."))
                           .arg(Index));
    m_files[Index] = TFileList{};
}
