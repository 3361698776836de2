/*
 * Tests the program log, which is written to "<name>.LOG" beside the path that InitProgramPaths is
 * given. Each line carries a 20-byte date stamp and ends in CRLF. Lines between TraceEnter and
 * TraceLeave are indented by the trace depth, text goes out in the ANSI code page, and the file is
 * owner-only. Lines that cannot be written are dropped and counted, long lines are cut, and a full
 * file is moved aside to ".1". The log state is process-wide, so the fixture sends each test's log
 * to a fresh temporary folder and unwinds the trace depth first.
 */
#include "foundation/utils/Log.h"

#include "foundation/utils/ProgramPaths.h"
#include "tests/support/LogLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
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
        // The trace depth outlives a test, so any depth left over is unwound here. TraceLeave
        // stops at zero, so the loop ends.
        while (TraceDepth() > 0)
            TraceLeave();
    }
    // InitProgramPaths was given "Prog", so the log is "Prog.LOG" in the same folder.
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
    // Only WriteTraceLine takes the four-space indent. A plain log line stays at the margin even
    // inside a trace pair.
    EXPECT_EQ(Unstamped(log()), "connect\r\n    inside\r\nplain\r\nafter\r\n");
}

TEST_F(LogTest, EmptyEnterWritesNothingButDeepensAndLeaveStopsAtZero)
{
    TraceEnter("");
    // Each TraceEnter deepens the trace by 4 columns, even when its text is empty and writes no
    // line.
    EXPECT_EQ(TraceDepth(), 4);
    EXPECT_TRUE(log().isEmpty());
    TraceLeave();
    // The second leave finds the depth already at zero and keeps it there.
    TraceLeave();
    EXPECT_EQ(TraceDepth(), 0);
}

TEST_F(LogTest, LinesAreWrittenInTheAnsiCodePage)
{
    WriteLogLine(QString::fromUtf16(u"\u062e\u0637\u0623"));
    // Each of the three Arabic letters is written as a single byte of the ANSI code page, not as
    // UTF-8.
    EXPECT_EQ(Unstamped(log()), "\xce\xd8\xc3\r\n");
}

// The log names users and addresses: a new one is the program's user's only, and one that an
// earlier version made open to others is narrowed by the first line a run writes.
TEST_F(LogTest, TheLogIsReadableAndWritableByItsOwnerOnly)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The ...User bits report the running user's own access rather than the file's mode, so they
    // are masked off before comparing.
    const auto mode = [](const QString &file) {
        return QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    WriteLogLine("new");
    EXPECT_EQ(mode(folder.filePath("Prog.LOG")), ownerOnly);

    const QString earlier = folder.filePath("Earlier.LOG");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This file stands for a log that others may read: group and others both get read access.
    ASSERT_TRUE(file.setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Repointing the paths sends the next line to Earlier.LOG, whose permissions that write must
    // narrow.
    InitProgramPaths(folder.filePath("Earlier"));
    WriteLogLine("narrowed");
    EXPECT_EQ(mode(earlier), ownerOnly);
    EXPECT_TRUE(Unstamped(folder.read("Earlier.LOG")).contains("narrowed"));
}

TEST_F(LogTest, UnwritableLogIsDroppedWithoutFailing)
{
    // The folder does not exist, so every open fails. Writes must still not throw, and the trace
    // depth still moves.
    InitProgramPaths(folder.filePath("missing-folder/Prog"));
    EXPECT_NO_THROW(WriteLogLine("lost"));
    EXPECT_NO_THROW(TraceEnter("lost"));
    EXPECT_EQ(TraceDepth(), 4);
    TraceLeave();
}

// The lines that the file could not take are counted in the next line that it takes.
TEST_F(LogTest, LinesThatCouldNotBeWrittenAreCountedInTheNext)
{
    // A directory with the log's name makes every write to the file fail.
    ASSERT_TRUE(QDir().mkdir(folder.filePath("Prog.LOG")));
    WriteLogLine("lost");
    WriteTraceLine("lost");
    ASSERT_TRUE(QDir().rmdir(folder.filePath("Prog.LOG")));
    // The file is writable again, so this line is preceded by a notice counting the two lost
    // lines, one log line and one trace line.
    WriteLogLine("back");
    EXPECT_EQ(Unstamped(log()), "2 lines of the log were not written: its disk had no room for them, or the file could "
                                "not be written.\r\nback\r\n");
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
    // 8 threads times 100 lines makes 800 lines, plus the empty piece after the last '\n'.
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
    // Three lines plus the empty piece after the last '\n'. TraceLeave writes no line of its own.
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // Each line starts with a 19-character stamp. The stamp has whole seconds, so the window
        // is widened by a second on each side.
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

TEST_F(LogTest, ALineIsCutToItsBoundWithItsLengthNoted)
{
    // This line is 100 characters under the bound, so it is kept whole.
    WriteLogLine(QString(MaxLogLineLength - 100, QLatin1Char('a')));
    WriteTraceLine(QString(3000000, QLatin1Char('b')));
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(Unstamped(lines[0]), QByteArray(MaxLogLineLength - 100, 'a') + '\r');
    // Together with its '\r', the cut line is at most one byte longer than the bound.
    EXPECT_LE(lines[1].size(), MaxLogLineLength + 1);
    EXPECT_TRUE(Unstamped(lines[1]).startsWith(QByteArray(1900, 'b')));
    // The end of the cut line keeps some of the text and notes the original length, 3000000
    // characters.
    EXPECT_TRUE(lines[1].endsWith("bbb... (3000000 characters)\r")) << lines[1].right(40).toStdString();
}

// The file is moved aside once it would pass its bound, in place of the older part: the two
// never hold more than twice the bound, and the newest lines are in the file itself.
TEST_F(LogTest, AFullLogIsMovedAsideInPlaceOfTheOlderPart)
{
    const QString line(MaxLogLineLength - 100, QLatin1Char('x'));
    // Each written line takes its text plus a 20-byte stamp and a 2-byte CRLF. This count passes
    // the bound once, so writing twice that count plus ten forces at least two moves, and the part
    // holding "first" is replaced.
    const qint64 linesToFill = MaxLogFileBytes / (line.size() + 20 + 2) + 1;
    for (qint64 i = 0; i < 2 * linesToFill + 10; ++i)
        WriteLogLine(i == 0 ? QStringLiteral("first") : line);
    WriteLogLine(QStringLiteral("last"));

    const QFileInfo current(folder.filePath("Prog.LOG"));
    const QFileInfo older(folder.filePath("Prog.LOG.1"));
    EXPECT_LE(current.size(), MaxLogFileBytes);
    EXPECT_LE(older.size(), MaxLogFileBytes);
    // The part moved aside was close to full: it is within two lines of the bound.
    EXPECT_GT(older.size(), MaxLogFileBytes - 2 * MaxLogLineLength);
    EXPECT_TRUE(Unstamped(log()).endsWith("last\r\n"));
    EXPECT_FALSE(Unstamped(folder.read("Prog.LOG.1")).contains("first")) << "the oldest part is dropped";
    // The moved file keeps the owner-only mode, with no read access for group or others.
    EXPECT_EQ(older.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// A line that the room check refuses is dropped; the next line written says how many were.
TEST_F(LogTest, LinesWithoutRoomAreDroppedAndCounted)
{
    qint64 room = 0;
    QList<qint64> asked;
    // The check receives a file index and the bytes the line needs, and the line is written only
    // when it returns true. Here "room" starts at 0, so "one" and "two" are refused.
    SetLogRoomCheck([&](int file, qint64 bytes) {
        EXPECT_GE(file, 0);
        asked.append(bytes);
        return bytes <= room;
    });
    WriteLogLine(QStringLiteral("one"));
    WriteLogLine(QStringLiteral("two"));
    room = 1000;
    WriteLogLine(QStringLiteral("three"));
    WriteLogLine(QStringLiteral("four"));
    // An empty function removes the check again.
    SetLogRoomCheck({});
    EXPECT_EQ(Unstamped(log()), "2 lines of the log were not written: its disk had no room for them, or the file could "
                                "not be written.\r\nthree\r\nfour\r\n");
    ASSERT_EQ(asked.size(), 4);
    // "one" needs 25 bytes: the 20-byte stamp, 3 characters and the CRLF.
    EXPECT_EQ(asked[0], 20 + 3 + 2) << "the stamp, the text and the line's end";
    EXPECT_EQ(asked[3], 20 + 4 + 2);
}

} // namespace
