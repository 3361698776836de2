#include "tests/day/DayBackup.h"
#include "tests/day/DayStaff.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A little day: the server's start made the month's first set; two of the staff log in and
// look at their screens (the server logs each login), then the day ends. The next morning's set
// restored over a damaged database gives back every row of the day's end, not the morning's.
TEST(DayBackup, TheDaysEndComesBackRowForRowAfterTheDatabaseIsDamaged)
{
    DayLaboratory lab;
    EXPECT_EQ(QDir(lab.backupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 1)
        << "the server's start makes the day's first set";
    const QString morning = TablesSnapshot(lab.databasePath());
    {
        Workstation desk(lab, RemoteTransport::Tcp, Workstation::Language::English);
        desk.logIn(QStringLiteral("Reem"), DayStaff::Password);
        desk.click(QStringLiteral("mActions"));
        desk.logIn(QStringLiteral("Huda"), DayStaff::Password);
        desk.click(QStringLiteral("nCashBook"));
        desk.closeScreens();
        SwitchOnBackups(lab, &desk);
        const QString dayEnd = TablesSnapshot(lab.databasePath());
        ASSERT_FALSE(SnapshotDifferences(morning, dayEnd).isEmpty()) << "the day changed nothing to restore";

        try {
            BackUpAndRestoreTheDay(lab, &desk);
        } catch (const std::exception &error) {
            FAIL() << error.what();
        }
        EXPECT_EQ(SnapshotDifferences(dayEnd, TablesSnapshot(lab.databasePath())), QStringList());
    }
    // The restored laboratory serves its staff again.
    Workstation desk(lab, RemoteTransport::Http, Workstation::Language::English);
    EXPECT_NO_THROW(desk.logIn(QStringLiteral("Tariq"), DayStaff::Password));
}

TEST(DayBackup, SnapshotDifferencesShowEveryRowThatChangedWentOrCameTwice)
{
    const QString before = QStringLiteral("# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n");
    struct Case {
        const char *after;
        QStringList differences;
    };
    const Case cases[] = {
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n", {}},
        {"# Centers\n1|Al Noor\n2|Al Shifa Clinics\n# Orders\n7|Ahmed Salem\n",
         {"- Centers: 2|Al Shifa", "+ Centers: 2|Al Shifa Clinics"}},
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n", {"- Orders: 7|Ahmed Salem"}},
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n7|Ahmed Salem\n", {"+ Orders: 7|Ahmed Salem"}},
        // The same row under another table is another row.
        {"# Centers\n1|Al Noor\n2|Al Shifa\n7|Ahmed Salem\n# Orders\n",
         {"+ Centers: 7|Ahmed Salem", "- Orders: 7|Ahmed Salem"}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.after);
        EXPECT_EQ(SnapshotDifferences(before, QString::fromUtf8(entry.after)), entry.differences);
    }
}

} // namespace
