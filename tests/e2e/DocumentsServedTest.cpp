#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

RemoteValue Int(int value)
{
    return RemoteValue::integer(value);
}

RemoteValue Text(const QString &text)
{
    return RemoteValue::text(text);
}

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

    ServerProcess server;
    std::unique_ptr<RemoteConnection> client;
    int adminId = 0;
};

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

} // namespace
