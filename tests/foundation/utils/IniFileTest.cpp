/*
 * Tests IniFile, a section and key text store that matches names case-insensitively and rewrites
 * the file in place. It also tests the program-path helpers, which derive the folder, ini, log and
 * reports names from the program file and route ReadIniValue and WriteIniValue to that ini file.
 */
#include "foundation/utils/IniFile.h"

#include "platform/core/Errors.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// folder must stay declared before ini: members are constructed in declaration order, and ini's
// path comes from folder.
class IniFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
    IniFile ini{folder.filePath("Prog.ini")};
};

TEST_F(IniFileTest, MissingFileGivesTheDefaultAsText)
{
    // With no file, the default comes back as text: a bool as "True", and no default as an empty
    // string.
    EXPECT_EQ(ini.read("Port", "TCP", 2013), "2013");
    EXPECT_EQ(ini.read("Port", "TCP", true), "True");
    EXPECT_EQ(ini.read("Port", "TCP"), "");
}

TEST_F(IniFileTest, ReadsTolerantlyAndIgnoresMalformedLines)
{
    // Mixed CRLF and LF endings, padded and quoted values, and lines with no key or no '='
    // exercise the reader's tolerance.
    folder.write("Prog.ini",
                 "garbage before any section\r\n"
                 "[Connection]\r\n"
                 "Host = server1 \r\n"
                 "=no key\r\n"
                 "no equals sign\r\n"
                 "User name=\"quoted value\"\r\n"
                 "[broken section\r\n"
                 "Type=2\n"
                 "[Port]\n"
                 "tcp=2020\n"
                 "Empty=\n");
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Connection", "Host", "server1"},
        {"CONNECTION", "host", "server1"},
        {"Connection", "User name", "quoted value"},
        {"Connection", "Type", "2"}, // a broken section header is an ignored line
        {"Port", "TCP", "2020"},
        {"Port", "Empty", ""},
        {"Port", "Host", "dflt"},
        {"Missing", "Host", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.read(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WritesCreateFileSectionAndKeyAndKeepEverythingElse)
{
    folder.write("Prog.ini", "; comment\r\n[Port]\r\nTCP=1\r\nodd line\r\n\r\n[Other]\r\nx=1\r\n");
    // Matching ignores case, so this overwrites TCP=1 under the stored spelling. A new key goes
    // after the section's last non-blank line, and a new section is appended after a blank line.
    ini.write("port", "tcp", 2013);
    ini.write("Port", "HTTP", 8080);
    ini.write("Global", "GUI", true);
    EXPECT_EQ(folder.read("Prog.ini"),
              "; comment\r\n[Port]\r\nTCP=2013\r\nodd line\r\nHTTP=8080\r\n\r\n[Other]\r\nx=1\r\n"
              "\r\n[Global]\r\nGUI=True\r\n");

    IniFile fresh(folder.filePath("New.ini"));
    fresh.write("Login", "User name", QString::fromUtf16(u"\u0645\u062d\u0645\u062f"));
    // The file holds code-page bytes with CRLF line ends.
    EXPECT_EQ(folder.read("New.ini"), "[Login]\r\nUser name=\xe3\xcd\xe3\xcf\r\n");
    EXPECT_EQ(fresh.read("Login", "User name"), QString::fromUtf16(u"\u0645\u062d\u0645\u062f"));
}

// Four threads write 25 keys each, each thread to its own section, through one IniFile. Every key
// must survive, so concurrent writes must not discard each other's changes.
TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                ini.write(QString("S%1").arg(t), QString("K%1").arg(i), i);
        });
    }
    for (auto &w : writers)
        w.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(ini.read(QString("S%1").arg(t), QString("K%1").arg(i)), QString::number(i));
}

TEST_F(IniFileTest, UnwritableFileRaisesAnError)
{
    IniFile bad(folder.filePath("no-such-folder/Prog.ini"));
    EXPECT_THROW(bad.write("A", "B", 1), AppError);
}

TEST(ProgramPaths, DerivedFromTheProgramFile)
{
    // The ini and LOG names are the program path with an extension appended; the reports folder
    // sits beside the program.
    InitProgramPaths("/opt/Lab/DravenorClient");
    EXPECT_EQ(ProgramFolder(), "/opt/Lab/");
    EXPECT_EQ(ReportsFolder(), "/opt/Lab/Reports/");
    EXPECT_EQ(IniFileName(), "/opt/Lab/DravenorClient.ini");
    EXPECT_EQ(ProgramName(), "DravenorClient");
    EXPECT_EQ(LogFileName(), "/opt/Lab/DravenorClient.LOG");
}

TEST(ProgramPaths, ReadIniValueUsesTheProgramsIniFile)
{
    TempFolder folder;
    InitProgramPaths(folder.filePath("DravenorSvr"));
    WriteIniValue("Port", "TCP", 2013);
    EXPECT_EQ(ReadIniValue("Port", "TCP", 0).toString(), "2013");
    EXPECT_EQ(ReadIniValue("Port", "HTTP", 8080).toString(), "8080");
    EXPECT_TRUE(QFile::exists(folder.filePath("DravenorSvr.ini")));
}

} // namespace
