/*
 * Checks ReadServerPorts, which reads the TCP and HTTP keys of the Port section from the ini file
 * of the program path given to InitProgramPaths. It returns true only when both ports lie within
 * 1..65535, turns a missing or zero HTTP key into 8080, and leaves the parsed numbers in the
 * fields even when it refuses them.
 */
#include "server/startup/ServerPorts.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

TEST(ServerPorts, ReadsUsablePortsAndGivesAMissingHttpPort8080)
{
    struct Case {
        // A null text means the key is not written at all.
        const char *tcp; // nullptr: no key
        const char *http;
        bool usable;
        int expectedTcp;
        int expectedHttp;
    };
    const Case cases[] = {
        {"2013", "8081", true, 2013, 8081},
        {"2013", nullptr, true, 2013, 8080},
        {"2013", "0", true, 2013, 8080},
        {" 65535 ", "1", true, 65535, 1},
        {nullptr, "8080", false, 0, 8080},
        {"0", "8080", false, 0, 8080},
        {"two", "8080", false, 0, 8080},
        {"65536", "8080", false, 65536, 8080},
        {"-1", "8080", false, -1, 8080},
        {"2013", "70000", false, 2013, 70000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tcp ? c.tcp : "-") + "/" + (c.http ? c.http : "-"));
        // A new folder per case starts from an ini file without keys from earlier cases.
        TempFolder folder;
        InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
        if (c.tcp)
            WriteIniValue("Port", "TCP", QString::fromLatin1(c.tcp));
        if (c.http)
            WriteIniValue("Port", "HTTP", QString::fromLatin1(c.http));
        ServerPorts ports;
        EXPECT_EQ(ReadServerPorts(ports), c.usable);
        EXPECT_EQ(ports.TCP, c.expectedTcp);
        EXPECT_EQ(ports.HTTP, c.expectedHttp);
    }
    // The program path goes back to the test binary's own, so later tests read their own ini file.
    InitProgramPaths(QCoreApplication::applicationFilePath());
}

} // namespace
