#include "tests/day/DayStaff.h"
#include "tests/day/DeskRoles.h"
#include "tests/day/DeskWatch.h"
#include "tests/day/Laboratory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The whole day's part of every desk; a desk still working then is stopped.
constexpr int DeskDeadlineMs = 240000;

struct DeskRun {
    const DeskRole *role;
    QString folder;
    std::unique_ptr<QProcess> program;
};

class LabDayThreeDesks : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    DeskRun launch(const DeskRole &role)
    {
        DeskRun run{&role, QDir(folders.path()).filePath(QLatin1String(role.role)), std::make_unique<QProcess>()};
        run.program->setProcessChannelMode(QProcess::MergedChannels);
        run.program->start(QStringLiteral(DRAVENOR_DESK_PROGRAM),
                           {GetParam() == RemoteTransport::Tcp ? QStringLiteral("tcp") : QStringLiteral("http"),
                            QString::number(lab.server().tcpPort()), QString::number(lab.server().httpPort()),
                            QLatin1String(role.role), run.folder});
        return run;
    }

    DayLaboratory lab;
    QTemporaryDir folders;
};

// Reception, laboratory and accounts work at once, each in its own program: every desk ends
// well, no user saw a busy database, and every order and voucher of the day is stored once.
TEST_P(LabDayThreeDesks, EveryDeskDoesItsPartAndNothingIsLost)
{
    std::vector<DeskRun> desks;
    for (const DeskRole &role : DeskRoles())
        desks.push_back(launch(role));

    const QDeadlineTimer deadline(DeskDeadlineMs);
    for (DeskRun &desk : desks) {
        SCOPED_TRACE(desk.role->role);
        if (!desk.program->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            desk.program->kill();
            desk.program->waitForFinished();
            ADD_FAILURE() << "the desk did not finish in time:\n" << desk.program->readAll().toStdString();
            continue;
        }
        EXPECT_EQ(desk.program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(desk.program->exitCode(), 0) << desk.program->readAll().toStdString();
        QFile boxes(QDir(desk.folder).filePath(QStringLiteral("boxes.txt")));
        ASSERT_TRUE(boxes.open(QIODevice::ReadOnly)) << "the desk wrote no list of its boxes";
        for (const QString &box : QString::fromUtf8(boxes.readAll()).split(QLatin1Char('\n')))
            EXPECT_FALSE(TellsOfABusyDatabase(box)) << box.toStdString();
    }

    for (const DeskRun &desk : desks) {
        for (const QString &patient : desk.role->patientsReceived)
            EXPECT_EQ(lab.stored(QStringLiteral("SELECT count(*) FROM Orders WHERE Patient_name_e = ?1 "
                                                "OR Patient_name_a = ?1"),
                                 {patient})
                          .toInt(),
                      1)
                << patient.toStdString();
        EXPECT_EQ(lab.stored(QStringLiteral("SELECT count(*) FROM Vouchers WHERE Deleted = 0 AND User_id = ?1"),
                             {DayStaff::Member(QLatin1String(desk.role->user)).userId})
                      .toInt(),
                  desk.role->vouchersWritten)
            << desk.role->user;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, LabDayThreeDesks, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

} // namespace
