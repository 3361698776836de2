#include "foundation/utils/Encodings.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/WireValues.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The real server with a client logged in as the set-up's administrator.
class DocumentsServedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        adminId = db::Connection(server.databasePath())
                      .scalar(QStringLiteral("SELECT User_id FROM secUsers WHERE User_name = 'Admin'"))
                      .toInt();
        logIn();
    }

    void logIn()
    {
        client = server.connect(RemoteTransport::Tcp);
        const RemoteResult login =
            client->call("TUserSecurity", "Login_User",
                         {Text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                          Text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))});
        ASSERT_EQ(login.result, RemoteValue::boolean(true));
    }

    RemoteResult call(const char *method, const QList<RemoteValue> &args, const RemoteProgressCallback &progress = {})
    {
        return client->call("TMethodAdmin", method, args, progress);
    }

    QString upload(const QByteArray &data)
    {
        return call("DocCheckIn", {Int(adminId), Text({}), Text({}), Text({}), RemoteValue::bytes(data), Text({})})
            .result.toText();
    }
    QString errorMessage() { return call("ErrorMessage", {}).result.toText(); }
    // The storage path's rows: id, name and value.
    QStringList storageRows()
    {
        return db::Connection(server.databasePath())
            .scalar(QStringLiteral("SELECT group_concat(Setting_id || '|' || ifnull(Setting_name, '') || '|' || "
                                   "ifnull(Setting_value, ''), ',') FROM Settings WHERE Setting_id = 2"))
            .toString()
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    void write(const QString &sql) { db::Connection(server.databasePath()).executeScript(sql); }
    QString storedPath(const QString &name) const { return QDir(server.folder()).filePath(QStringLiteral("Files/") + name); }

    ServerProcess server;
    std::unique_ptr<RemoteConnection> client;
    int adminId = 0;
};

RemoteValue UL(const QString &text)
{
    return Text(EncodeUrlLetterPairs(text));
}

TEST_F(DocumentsServedTest, AnUploadReportsItsBlocksAndComesBackByItsName)
{
    QByteArray data(40000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    QList<RemoteValue> reports;
    const RemoteValue name =
        call("DocCheckIn", {Int(adminId), Text({}), Text({}), Text({}), RemoteValue::bytes(data), Text({})},
             [&reports](const RemoteValue &value) { reports.append(value); })
            .result;
    EXPECT_EQ(reports, (QList<RemoteValue>{Int(16384), Int(7232), Int(0)}));
    ASSERT_EQ(name.toText().size(), 32);

    const RemoteResult download = call("DocCopyOutForPreview_2", {Int(adminId), name});
    EXPECT_EQ(download.result, RemoteValue::bytes(data));
    EXPECT_EQ(download.out, QList<RemoteValue>{Int(0)});
    EXPECT_THROW(call("DocCopyOutForPreview_2", {Int(adminId + 1), name}), AppError) << "another user than the session's";

    EXPECT_EQ(call("FreeFileList", {Int(0)}).result, RemoteValue::boolean(true));
    EXPECT_EQ(call("FreeFileList", {Int(1)}).result, RemoteValue::boolean(false));
}

TEST_F(DocumentsServedTest, APathOutsideTheStorageFolderIsRefused)
{
    // The first upload makes the storage folder beside the program, next to its ini file.
    call("DocCheckIn", {Int(adminId), Text({}), Text({}), Text({}), RemoteValue::bytes("x"), Text({})});
    const QString ini = QFileInfo(server.iniPath()).fileName();
    for (const QString &path : {QStringLiteral("../") + ini, QStringLiteral("Files/../../") + ini, server.iniPath()}) {
        const RemoteResult download = call("DocCopyOutForPreview_2", {Int(adminId), Text(path)});
        EXPECT_EQ(download.result, RemoteValue()) << path.toStdString();
    }
}

TEST_F(DocumentsServedTest, AnAnonymousSessionCannotUpload)
{
    const auto anonymous = server.connect(RemoteTransport::Tcp);
    EXPECT_THROW(anonymous->call("TMethodAdmin", "DocCheckIn_2",
                                 {Int(0), Text(EncodeLetterPairs(QStringLiteral("KQVfernTaloprix60471;"))),
                                  RemoteValue::bytes("x")}),
                 AppError);
}

// A stored file belongs to every row that names it: a row of another table given its name
// neither deletes it with itself nor reads it.
TEST_F(DocumentsServedTest, AFileIsDeletedOnlyWhenNoRowOfAnyTableNamesIt)
{
    const QString photo = upload("the order's photo");
    ASSERT_EQ(photo.size(), 32);
    write(QStringLiteral("INSERT INTO Orders (Order_id, Photo_1) VALUES (1, '%1');"
                         "INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (5, 'u', '%1')")
              .arg(photo));
    EXPECT_TRUE(call("DocDelete", {Int(adminId), UL("Units"), UL("Name_e"), UL("Unit_id = 5"), Text({}), UL({})})
                    .result.toBool())
        << errorMessage().toStdString();
    EXPECT_EQ(db::Connection(server.databasePath()).scalar(QStringLiteral("SELECT count(*) FROM Units")).toInt(), 0);
    ASSERT_TRUE(QFile::exists(storedPath(photo)));
    EXPECT_EQ(call("DocCopyOutForPreview", {Int(adminId), UL("Orders"), UL("Photo_1"), UL("Order_id = 1"), Text(photo)})
                  .result,
              RemoteValue::bytes("the order's photo"));

    // The table argument is a table's name: no sub-query that names any file it likes.
    const QString unnamed = upload("no row names it");
    for (const QString &table : {QStringLiteral("(SELECT '%1' AS F)").arg(unnamed),
                                 QStringLiteral("Orders, (SELECT '%1' AS F)").arg(unnamed), QStringLiteral("sqlite_schema")}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(call("DocCopyOutForPreview", {Int(adminId), UL(table), UL("F"), UL("1 = 1"), Text(unnamed)}).result,
                  RemoteValue());
        EXPECT_TRUE(errorMessage().contains(QStringLiteral("is not the name of a table"))) << errorMessage().toStdString();
        EXPECT_FALSE(call("DocDelete", {Int(adminId), UL(table), UL("F"), UL("1 = 1"), Text({}), UL({})}).result.toBool());
    }
    EXPECT_TRUE(QFile::exists(storedPath(unnamed)));
}

// The start-up and the sweep of unnamed uploads read the storage path without writing it; the
// first upload writes it.
TEST_F(DocumentsServedTest, OnlyAnUploadWritesTheStoragePath)
{
    ASSERT_EQ(server.stop(), 0);
    write(QStringLiteral("DELETE FROM Settings"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(storageRows(), QStringList());
    EXPECT_GT(db::Connection(server.databasePath()).scalar(QStringLiteral("SELECT count(*) FROM Settings")).toInt(), 0)
        << "the start-up read its own settings";

    logIn();
    const QString name = upload("the first document");
    ASSERT_EQ(name.size(), 32) << errorMessage().toStdString();
    const QString stored = QStringLiteral("2|Storage path|") + QDir(server.folder()).filePath(QStringLiteral("Files"));
    EXPECT_EQ(storageRows(), QStringList{stored});

    // The next start sweeps the folder the row names and leaves the row as it is.
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(storageRows(), QStringList{stored});
    EXPECT_TRUE(QFile::exists(storedPath(name)));
}

// One user's uploads that no row names are bounded, and such files are swept away after a day.
TEST_F(DocumentsServedTest, UnnamedUploadsAreBoundedAndSweptAfterADay)
{
    QStringList names;
    for (int file = 0; file < 64; ++file) {
        names << upload(QByteArray::number(file));
        ASSERT_EQ(names.last().size(), 32) << errorMessage().toStdString();
    }
    EXPECT_EQ(upload("one more"), QString());
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("named by no row yet"))) << errorMessage().toStdString();

    // A Settings row, which any user may add for himself, names no document: it makes no room.
    ASSERT_TRUE(call("Exec", {UL(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                                "User_ID) VALUES (109, 'PhotosPath', '%1', 0, %2)")
                                     .arg(names.first())
                                     .arg(adminId))})
                    .result.toBool())
        << errorMessage().toStdString();
    EXPECT_EQ(upload("one more"), QString());

    // A row names the first: there is room for one more.
    write(QStringLiteral("INSERT INTO Orders (Order_id, Photo_1) VALUES (1, '%1')").arg(names.first()));
    const QString more = upload("one more");
    EXPECT_EQ(more.size(), 32) << errorMessage().toStdString();

    // Two days later the files that no row names go at the next upload; the named one stays.
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    for (const QString &name : names) {
        QFile file(storedPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    }
    const QString next = upload("the next day");
    EXPECT_EQ(next.size(), 32) << errorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(storedPath(names.first())));
    EXPECT_FALSE(QFile::exists(storedPath(names.last())));
    EXPECT_EQ(QDir(server.folder() + QStringLiteral("/Files")).entryList(QDir::Files).size(), 3); // named, more, next
}

// One user's uploads sent at once on many connections never pass the user's bound together: the
// bound's number are stored, and each of the others is refused in English and Arabic.
TEST_F(DocumentsServedTest, UploadsAtOnceNeverPassTheBoundTogether)
{
    constexpr int Connections = 12;
    constexpr int UploadsEach = 8;
    // The first makes the storage folder.
    ASSERT_EQ(upload(QByteArray(1024, 'u')).size(), 32) << errorMessage().toStdString();
    std::vector<std::unique_ptr<RemoteConnection>> connections;
    for (int connection = 0; connection < Connections; ++connection) {
        connections.push_back(server.connect(RemoteTransport::Tcp));
        ASSERT_EQ(connections.back()
                      ->call("TUserSecurity", "Login_User",
                             {Text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                              Text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))})
                      .result,
                  RemoteValue::boolean(true));
    }
    std::mutex heard;
    QStringList stored;
    QStringList refusals;
    std::latch start(Connections);
    std::vector<std::thread> uploaders;
    for (const std::unique_ptr<RemoteConnection> &connection : connections) {
        uploaders.emplace_back([&, peer = connection.get()] {
            start.arrive_and_wait();
            for (int upload = 0; upload < UploadsEach; ++upload) {
                const QString name = peer->call("TMethodAdmin", "DocCheckIn",
                                                {Int(adminId), Text({}), Text({}), Text({}),
                                                 RemoteValue::bytes(QByteArray(1024, 'u')), Text({})})
                                         .result.toText();
                const QString refusal =
                    name.isEmpty() ? peer->call("TMethodAdmin", "ErrorMessage", {}).result.toText() : QString();
                const std::lock_guard lock(heard);
                (name.isEmpty() ? refusals : stored).append(name.isEmpty() ? refusal : name);
            }
        });
    }
    for (std::thread &uploader : uploaders)
        uploader.join();

    EXPECT_EQ(stored.size(), 63);
    EXPECT_EQ(QDir(server.folder() + QStringLiteral("/Files")).entryList(QDir::Files).size(), 64);
    ASSERT_EQ(refusals.size(), Connections * UploadsEach - 63);
    // Each heard the bound of 64 files (its text in both languages: DocumentUploadsTest).
    for (const QString &refusal : refusals) {
        EXPECT_TRUE(EnglishLineOf(refusal).startsWith(QLatin1String("64 documents of 65536 bytes that you uploaded "))
                    && HoldsBothLanguages(refusal))
            << refusal.toStdString();
    }
}

} // namespace
