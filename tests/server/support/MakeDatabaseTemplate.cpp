#include "server/security/FirstAccounts.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

// Makes the database that every test server starts from, once per build and by the set-up's own
// code, the administrator's password hashed at the lowest cost: the tests log in as the
// administrator thousands of times, and checking a hash costs what making it did.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE_FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    SetPasswordHashCost(PasswordHashCost::Quick);
    try {
        createLabDatabase(path, FirstAccounts{.password = ServerProcess::AdminPassword});
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
