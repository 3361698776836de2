/*
 * Tests the document storage of the server's admin methods. This covers file naming, per-user
 * upload bounds, copying a stream to a file with progress reports, and check-in to the storage
 * folder held in setting row 2. It also covers phrase-gated check-in, downloads kept in an
 * index-addressed list, and deleting rows together with the stored files only they name. The
 * fixtures put the program path and a fresh database in a temporary folder, so the default storage
 * folder is Files inside it.
 */
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "server/remote/TMethodAdmin.h"

#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/remote/DocumentClaims.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <vector>

#include <gtest/gtest.h>

namespace {

// The phrase DocCheckIn_2 is expected to accept while the ini holds no phrase of its own.
const QString PassPhrase = QStringLiteral("KQVfernTaloprix60471;");

// Each byte is the low byte of i*7, so the content changes along the buffer and a shifted, cut or
// padded copy does not compare equal.
QByteArray Bytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// A database of the system beside a server program in a fresh folder; row 2 names no folder.
class DocumentStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Program paths are set before the database opens, since the default storage folder is
        // taken from them.
        InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
        createDatabase(folder.filePath(QStringLiteral("Lab.db")));
        dm.Conn.Open(folder.filePath(QStringLiteral("Lab.db")));
    }

    QString defaultFolder() const { return folder.filePath(QStringLiteral("Files")); }
    // Setting row 2 holds the storage folder. It reads as the empty default until a check-in or a
    // test saves one.
    QString storagePath() { return dm.Conn.ReadSetting(2, QString()).toString(); }

    TempFolder folder;
    TDM dm;
    TMethodAdmin admin{dm.Conn};
};

TEST(DocumentFileName, IsAGuidInRecordOrderAsUpperCaseHex)
{
    // The name is 32 uppercase hex digits with no separators, and two calls in a row give
    // different names.
    const QString name = NewDocumentFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_NE(name, NewDocumentFileName());
    // The version nibble of a random GUID sits in the low byte-first third group: byte 7's high half.
    EXPECT_EQ(name.at(14), QLatin1Char('4')) << name.toStdString();
}

TEST(DocumentFileName, AcceptsOnlyStoredNames)
{
    // Only exactly 32 uppercase hex digits pass. Lowercase, 31 or 33 digits, path forms and the
    // empty string are all refused.
    const struct {
        const char *name;
        bool stored;
    } cases[] = {
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"0123456789abcdef0123456789ABCDEF", false},
        {"0123456789ABCDEF0123456789ABCDE", false},
        {"0123456789ABCDEF0123456789ABCDEF0", false},
        {"../3456789ABCDEF0123456789ABCDEF", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDocumentFileName(QString::fromLatin1(c.name)), c.stored) << c.name;
}

// An upload counts in its user's bound from its admission on, while its file is still being
// written: uploads at once cannot pass the bound together. One that ends without its file gives
// its place back, and a stored one counts while its file exists.
TEST(DocumentUploadsTest, AdmittedUploadsCountWhileTheirFilesAreWritten)
{
    const TempFolder folder;
    DocumentUploads uploads;
    constexpr int User = 7;
    // Every admission declares 1024 bytes, so 64 of them make the 65536 bytes in the refusal. The
    // last argument lists names that rows already name, empty here.
    const auto admit = [&](const QString &name) { return uploads.admit(User, name, 1024, folder.path(), {}); };
    std::vector<DocumentUploads::Admission> writing;
    for (int file = 0; file < DocumentUploads::MaxUnclaimedFiles; ++file)
        writing.push_back(admit(NewDocumentFileName()));
    const QString refusal =
        InBothLanguages(QStringLiteral(
                            "64 documents of 65536 bytes that you uploaded today are named by no row yet; no more are "
                            "taken until rows name them (at most 64 documents or 268435456 bytes)."),
                        QStringLiteral(
                            "لم يسمِّ أي سجل بعد 64 مستندات من 65536 بايت رفعتها اليوم؛ ولا يُقبل المزيد حتى تسميها "
                            "السجلات (64 مستندات أو 268435456 بايت على الأكثر)."));
    try {
        admit(NewDocumentFileName());
        ADD_FAILURE() << "a 65th upload was admitted while 64 were written";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), refusal);
    }
    // The Admission returned here is dropped at once. User 8 has a bound separate from user 7's.
    EXPECT_NO_THROW(uploads.admit(User + 1, NewDocumentFileName(), 1024, folder.path(), {})) << "another user's bound";

    // Destroying an admission never marked stored gives its place back, so one more admission fits
    // and the next one is refused again.
    writing.pop_back(); // its write failed
    writing.push_back(admit(NewDocumentFileName()));
    EXPECT_THROW(admit(NewDocumentFileName()), AppError);

    // Stored, each counts while its file is in the folder and no row names it.
    for (DocumentUploads::Admission &admission : writing)
        admission.stored();
    // The 64 admissions just marked stored had no file written, so they stop counting and the loop
    // below can admit 64 more.
    writing.clear();
    QStringList stored;
    for (int file = 0; file < DocumentUploads::MaxUnclaimedFiles; ++file) {
        const QString name = NewDocumentFileName();
        DocumentUploads::Admission admission = admit(name);
        // The file is written before stored() is called, so each of these keeps counting against
        // the bound.
        folder.write(name, "stored");
        admission.stored();
        stored << name;
    }
    EXPECT_THROW(admit(NewDocumentFileName()), AppError) << "the stored files count";
    // Passing one stored name as named by a row frees its place, so a 65th upload is admitted.
    EXPECT_NO_THROW(uploads.admit(User, NewDocumentFileName(), 1024, folder.path(), {stored.first()}))
        << "a row names one of them";
}

TEST(CopyStreamToFile, ReportsEachBlockAfterTheFirstAndAFinalZero)
{
    TempFolder folder;
    const struct {
        int size;
        std::vector<int> reports;
    } cases[] = {
        {40000, {16384, 7232, 0}},
        {16384, {0}},
        {1, {0}},
        {0, {}},
    };
    // 40000 bytes copy as 16384 + 16384 + 7232. The first block reports nothing, each later block
    // reports its own size, and a final 0 ends the copy. A copy of 16384 or 1 byte reports only
    // the 0, and an empty stream reports nothing.
    for (const auto &c : cases) {
        QByteArray data = Bytes(c.size);
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        std::vector<int> reports;
        const QString file = folder.filePath(QStringLiteral("copy"));
        // The same file is reused across cases, so each copy must replace the previous, longer
        // content.
        ASSERT_TRUE(CopyStreamToFile(stream, file, [&reports](int count) { reports.push_back(count); }));
        EXPECT_EQ(reports, c.reports) << c.size;
        EXPECT_EQ(folder.read(QStringLiteral("copy")), data) << c.size;
    }
}

TEST(CopyStreamToFile, AFileThatCannotBeCreatedFails)
{
    TempFolder folder;
    QByteArray data = Bytes(10);
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    // The subfolder does not exist, and the copy returns false rather than creating it. An empty
    // callback is allowed.
    EXPECT_FALSE(CopyStreamToFile(stream, folder.filePath(QStringLiteral("missing/copy")), {}));
}

TEST_F(DocumentStoreTest, CheckInWithoutAFolderUsesFilesBesideTheProgramAndRemembersIt)
{
    const QByteArray data = Bytes(40000);
    std::vector<int> reports;
    // With no folder set, the check-in stores the file in the default folder, reports progress as
    // CopyStreamToFile does, and saves that folder into row 2.
    const QString name = admin.DocCheckIn(data, [&reports](int count) { reports.push_back(count); });
    ASSERT_TRUE(IsDocumentFileName(name)) << name.toStdString();
    EXPECT_EQ(reports, (std::vector<int>{16384, 7232, 0}));
    EXPECT_EQ(QDir(storagePath()), QDir(defaultFolder()));
    QFile stored(QDir(defaultFolder()).filePath(name));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), data);

    const QString other = folder.filePath(QStringLiteral("Store"));
    QDir().mkpath(other);
    // Once row 2 names a folder, the next check-in writes there.
    dm.Conn.SaveSetting(2, QStringLiteral("Storage path"), other);
    const QString second = admin.DocCheckIn(QByteArrayLiteral("x"), {});
    EXPECT_TRUE(QFile::exists(QDir(other).filePath(second))) << "the folder of row 2 is used as it stands";
}

TEST_F(DocumentStoreTest, AFailedCheckInAnswersEmptyAndKeepsTheReason)
{
    // The saved folder was never created, so the check-in returns an empty name and keeps the
    // reason in ErrorMessage.
    dm.Conn.SaveSetting(2, QStringLiteral("Storage path"), folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(admin.DocCheckIn(Bytes(100), {}), QString());
    EXPECT_FALSE(admin.ErrorMessage().isEmpty());

    // One byte over MaxDocumentBytes is refused the same way, with a message saying the document
    // is larger.
    EXPECT_EQ(admin.DocCheckIn(QByteArray(MaxDocumentBytes + 1, 'x'), {}), QString()) << "over the size limit";
    EXPECT_TRUE(admin.ErrorMessage().contains(QStringLiteral("larger"))) << admin.ErrorMessage().toStdString();
}

TEST_F(DocumentStoreTest, CheckInTwoNeedsThePassPhraseOfTheIni)
{
    // DocCheckIn_2 takes the phrase encoded by EncodeLetterPairs. A phrase with one extra
    // character is refused as an incorrect login, and so is the empty phrase.
    EXPECT_EQ(admin.DocCheckIn_2(EncodeLetterPairs(PassPhrase + QLatin1Char('x')), Bytes(10), {}), QString());
    EXPECT_EQ(EnglishLineOf(admin.ErrorMessage()), QStringLiteral("Incorrect Login"));
    EXPECT_EQ(admin.DocCheckIn_2(EncodeLetterPairs(QString()), Bytes(10), {}), QString());

    EXPECT_TRUE(IsDocumentFileName(admin.DocCheckIn_2(EncodeLetterPairs(PassPhrase), Bytes(10), {})))
        << "the built-in phrase is the default";

    // An ini phrase replaces the built-in one rather than adding to it. Once the ini value is
    // emptied, not even the empty phrase is accepted.
    WriteIniValue(QStringLiteral("Documents"), QStringLiteral("PassPhrase"), QStringLiteral("another one"));
    EXPECT_EQ(admin.DocCheckIn_2(EncodeLetterPairs(PassPhrase), Bytes(10), {}), QString());
    EXPECT_TRUE(IsDocumentFileName(admin.DocCheckIn_2(EncodeLetterPairs(QStringLiteral("another one")), Bytes(10), {})));

    WriteIniValue(QStringLiteral("Documents"), QStringLiteral("PassPhrase"), QString());
    EXPECT_EQ(admin.DocCheckIn_2(EncodeLetterPairs(QString()), Bytes(10), {}), QString()) << "an emptied phrase";
}

TEST_F(DocumentStoreTest, DownloadsAreListedAndFreedByIndex)
{
    const QByteArray data = Bytes(500);
    const QString name = admin.DocCheckIn(data, {});
    int first = -1;
    int second = -1;
    // Each download takes the next slot in the file list and hands its index back through the
    // reference, 0 and then 1.
    EXPECT_EQ(admin.DocCopyOutForPreview_2(3, name, first), std::optional<QByteArray>(data));
    EXPECT_EQ(admin.DocCopyOutForPreview_2(3, name, second), std::optional<QByteArray>(data));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Freeing marks slot 0 empty, with User_Id -1 and no file. The list keeps both entries, so
    // index 1 still names the second download.
    EXPECT_TRUE(admin.FreeFileList(0));
    ASSERT_EQ(admin.fileList().size(), 2u);
    EXPECT_EQ(admin.fileList()[0].User_Id, -1);
    EXPECT_FALSE(admin.fileList()[0].FileN);
    EXPECT_EQ(admin.fileList()[1].User_Id, 3);
    EXPECT_TRUE(admin.fileList()[1].FileN);

    // Indexes outside 0..1 are refused, and the list keeps its size.
    for (const int index : {-1, 2})
        EXPECT_FALSE(admin.FreeFileList(index)) << index;
    EXPECT_EQ(admin.fileList().size(), 2u);
}

TEST_F(DocumentStoreTest, ANameOutsideTheStorageFolderIsRefused)
{
    // This first check-in creates the default folder that the link is then placed in.
    admin.DocCheckIn(Bytes(1), {});
    folder.write(QStringLiteral("Lab.secret"), QByteArrayLiteral("secret"));
    const QString link = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // A link with a well-formed name inside the storage folder points at a file outside it, so the
    // name's form alone must not let the file out.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Lab.secret")), QDir(defaultFolder()).filePath(link)));

    // Traversal, an absolute path, the link, a well-formed name with no file and the empty name
    // must each return nullopt, leave the index at -1 and add no list slot.
    const QString names[] = {
        QStringLiteral("../Lab.secret"),
        folder.filePath(QStringLiteral("Lab.secret")),
        QStringLiteral("../Lab.db"),
        link,
        QStringLiteral("FEDCBA9876543210FEDCBA9876543210"),
        QString(),
    };
    for (const QString &name : names) {
        int index = -1;
        EXPECT_EQ(admin.DocCopyOutForPreview_2(1, name, index), std::nullopt) << name.toStdString();
        EXPECT_EQ(index, -1);
    }
    EXPECT_TRUE(admin.fileList().empty());
}

// A caller's table whose rows name stored documents.
class DocumentRowsTest : public DocumentStoreTest
{
protected:
    void SetUp() override
    {
        DocumentStoreTest::SetUp();
        // Row 1 names the stored document in FileName and a path out of the folder in Other. Row 2
        // names nothing.
        stored = admin.DocCheckIn(Bytes(300), {});
        ASSERT_TRUE(IsDocumentFileName(stored));
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("CREATE TABLE Docs (Doc_id INTEGER, FileName TEXT, Other TEXT)")));
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO Docs VALUES (1, '%1', '../Lab.db')").arg(stored)));
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO Docs VALUES (2, NULL, NULL)")));
    }

    bool storedExists() const { return QFile::exists(QDir(defaultFolder()).filePath(stored)); }
    int rows() { return dm.Conn.DCount(QStringLiteral("Docs"), QString()); }

    QString stored;
};

QString UL(const QString &text)
{
    return EncodeUrlLetterPairs(text);
}

TEST_F(DocumentRowsTest, ADownloadNeedsAMatchingRow)
{
    int index = -1;
    // UL encodes the table, field and condition arguments, while the document name goes as it is.
    // The first download fills slot 0.
    EXPECT_EQ(admin.DocCopyOutForPreview(1, UL("Docs"), UL("FileName"), UL("Doc_id = 1"), stored, index),
              std::optional<QByteArray>(Bytes(300)));
    EXPECT_EQ(index, 0);

    // A condition matching no row is refused, with the condition quoted in the message.
    EXPECT_EQ(admin.DocCopyOutForPreview(1, UL("Docs"), UL("FileName"), UL("Doc_id = 9"), stored, index), std::nullopt);
    EXPECT_EQ(EnglishLineOf(admin.ErrorMessage()),
              QStringLiteral("The required document (Doc_id = 9) not found in database!."));
    EXPECT_EQ(admin.DocCopyOutForPreview(1, UL("Docs"), UL("FileName"), UL("Doc_id = 1"), UL("../Lab.db"), index),
              std::nullopt);
    // Only the successful download took a slot; the refused ones added none.
    EXPECT_EQ(admin.fileList().size(), 1u);

    // A matching row is not enough: it must name that document in the field asked for.
    const QString other = admin.DocCheckIn(Bytes(10), {});
    // Row 1 matches, but its FileName names a different document and its Other field names a path,
    // so both requests are refused.
    EXPECT_EQ(admin.DocCopyOutForPreview(1, UL("Docs"), UL("FileName"), UL("Doc_id = 1"), other, index), std::nullopt);
    EXPECT_EQ(admin.DocCopyOutForPreview(1, UL("Docs"), UL("Other"), UL("Doc_id = 1"), stored, index), std::nullopt);
    EXPECT_EQ(admin.fileList().size(), 1u);
}

TEST_F(DocumentRowsTest, DeleteRemovesTheRowsAndOnlyTheStoredFilesTheyName)
{
    // Deleting row 1 by FileName removes that row and its stored file. Lab.db, named only through
    // the Other field, stays.
    EXPECT_TRUE(admin.DocDelete(UL("Docs"), UL("FileName"), UL("Doc_id = 1"), UL("")));
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(storedExists());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Lab.db"))));
}

TEST_F(DocumentRowsTest, DeleteKeepsFilesThatTheFieldDoesNotNameOrOtherRowsStillName)
{
    // The Other field names no stored document, so the row goes but the stored file stays.
    EXPECT_TRUE(admin.DocDelete(UL("Docs"), UL("Other"), UL("Doc_id = 1"), UL("")));
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(storedExists());

    // Rows 3 and 4 name the same file. It stays while either row names it and goes only with the
    // last one.
    ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO Docs VALUES (3, '%1', NULL), (4, '%1', NULL)").arg(stored)));
    EXPECT_TRUE(admin.DocDelete(UL("Docs"), UL("FileName"), UL("Doc_id = 3"), UL("")));
    EXPECT_TRUE(storedExists());
    EXPECT_TRUE(admin.DocDelete(UL("Docs"), UL("FileName"), UL("Doc_id = 4"), UL("")));
    EXPECT_FALSE(storedExists());
}

TEST_F(DocumentRowsTest, AFailedRowDeleteKeepsTheFiles)
{
    dm.Conn.connection()->execute(QStringLiteral(
        "CREATE TRIGGER KeepDocs BEFORE DELETE ON Docs BEGIN SELECT RAISE(ABORT, 'rows are kept'); END"));
    EXPECT_FALSE(admin.DocDelete(UL("Docs"), UL("FileName"), UL("Doc_id = 1"), UL("")));
    EXPECT_TRUE(admin.ErrorMessage().contains(QStringLiteral("rows are kept"))) << admin.ErrorMessage().toStdString();
    EXPECT_TRUE(storedExists());
    EXPECT_EQ(rows(), 2);

    // A condition on a column that does not exist fails too, and the file stays.
    EXPECT_FALSE(admin.DocDelete(UL("Docs"), UL("FileName"), UL("NoSuchColumn = 1"), UL("")));
    EXPECT_TRUE(storedExists());
}

} // namespace
