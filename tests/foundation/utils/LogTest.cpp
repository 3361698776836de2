#include "foundation/utils/Log.h"

#include "foundation/utils/ProgramPaths.h"
#include "tests/support/LogLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <vector>

namespace {


class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitProgramPaths(folder.filePath("Prog"));
        while (TraceDepth() > 0)
            TraceLeave();
    }
    QByteArray log() const { return folder.read("Prog.LOG"); }

    TempFolder folder;
};

TEST_F(LogTest, TracePairsIndentTheLinesInside)
{
    TraceEnter("connect");
    WriteTraceLine("inside");
    WriteLogLine("plain");
    TraceLeave();
    WriteTraceLine("after");
    EXPECT_EQ(Unstamped(log()), "connect\r\n    inside\r\nplain\r\nafter\r\n");
}

TEST_F(LogTest, EmptyEnterWritesNothingButDeepensAndLeaveStopsAtZero)
{
    TraceEnter("");
    EXPECT_EQ(TraceDepth(), 4);
    EXPECT_TRUE(log().isEmpty());
    TraceLeave();
    TraceLeave();
    EXPECT_EQ(TraceDepth(), 0);
}

TEST_F(LogTest, LinesAreWrittenInTheAnsiCodePage)
{
    WriteLogLine(QString::fromUtf16(u"\u062e\u0637\u0623"));
    EXPECT_EQ(Unstamped(log()), "\xce\xd8\xc3\r\n");
}

// The log names users and addresses: a new one is the program's user's only, and one that an
// earlier version made open to others is narrowed by the first line a run writes.
TEST_F(LogTest, TheLogIsReadableAndWritableByItsOwnerOnly)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto mode = [](const QString &file) {
        return QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    WriteLogLine("new");
    EXPECT_EQ(mode(folder.filePath("Prog.LOG")), ownerOnly);

    const QString earlier = folder.filePath("Earlier.LOG");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    InitProgramPaths(folder.filePath("Earlier"));
    WriteLogLine("narrowed");
    EXPECT_EQ(mode(earlier), ownerOnly);
    EXPECT_TRUE(Unstamped(folder.read("Earlier.LOG")).contains("narrowed"));
}

TEST_F(LogTest, UnwritableLogIsDroppedWithoutFailing)
{
    InitProgramPaths(folder.filePath("missing-folder/Prog"));
    EXPECT_NO_THROW(WriteLogLine("lost"));
    EXPECT_NO_THROW(TraceEnter("lost"));
    EXPECT_EQ(TraceDepth(), 4);
    TraceLeave();
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole)
{
    const QString line(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                WriteLogLine(line);
        });
    for (auto &t : threads)
        t.join();
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 801);
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(Unstamped(lines[i]), line.toLatin1() + '\r');
}

TEST_F(LogTest, EveryLineCarriesItsDateAndTime)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TraceEnter("connect");
    WriteTraceLine("inside");
    WriteLogLine("plain");
    TraceLeave();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const QDateTime stamp =
            QDateTime::fromString(QString::fromLatin1(lines[i].left(19)), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_TRUE(stamp.isValid() && before <= stamp && stamp <= after) << lines[i].toStdString();
    }
}

// A text from data (a name, a remark) cannot end its line and write one of its own.
TEST_F(LogTest, ControlCharactersInTheTextStayOnTheirLine)
{
    WriteLogLine(QStringLiteral("Attempt to delete voucher (Draw\r\nOrder 7 deleted by user 2.\n 5)."));
    WriteTraceLine(QString::fromUtf16(u"a\u2028b\u2029c\u0085d\x1b[2Je\tf\x7fg"));
    EXPECT_EQ(Unstamped(log()), "Attempt to delete voucher (Draw??Order 7 deleted by user 2.? 5).\r\n"
                                "a?b?c?d?[2Je?f?g\r\n");
}

} // namespace
