#include "foundation/vocabulary/OrderCodes.h"
#include "platform/db/Connection.h"
#include "tests/day/DayStaff.h"
#include "tests/day/DeskRoles.h"
#include "tests/day/DeskWatch.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"
#include "tests/support/ModalBoxes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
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
                            QLatin1String(role.role), run.folder, handOverFolder()});
        return run;
    }

    // The folder through which reception hands job orders on to the laboratory.
    QString handOverFolder() const { return QDir(folders.path()).filePath(QStringLiteral("hand-over")); }

    DayLaboratory lab;
    QTemporaryDir folders;
};

// Reception, laboratory and accounts work at once, each in its own program: every desk ends
// well, no user saw a busy database, and every order and voucher of the day is stored once.
TEST_P(LabDayThreeDesks, EveryDeskDoesItsPartAndNothingIsLost)
{
    ASSERT_TRUE(QDir().mkpath(handOverFolder()));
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
    // The day ends as the single desk's day does: Ahmed and Sara delivered and paid, Fatima held,
    // Khalid denied.
    EXPECT_EQ(lab.storedRows(
                  QStringLiteral("SELECT Patient_name_e, Order_StatusId, Is_Holded, Total_Cost, Credits FROM "
                                 "Orders ORDER BY Patient_name_e")),
              QStringList({"Ahmed Salem | 25 | 0 | 1800 | 1800", "Fatima Nasser | 5 | 1 | 0 | 0",
                           "Khalid Omar | 23 | 0 | 0 | 0", "Sara Hamad | 25 | 0 | 450 | 450"}));
}

// The watch of a desk: every box the user saw is kept, and a list refreshed as a user does shows
// an order that another desk stored meanwhile.
TEST(DeskWatch, KeepsEveryBoxAndWaitsForAnotherDesksOrder)
{
    DayLaboratory lab;
    Workstation desk(lab, RemoteTransport::Tcp, Workstation::Language::English);
    BoxLog boxes;
    desk.logIn(QStringLiteral("Huda"), DayStaff::Password);
    {
        ModalAnswer answer([](QWidget *box) { box->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click(); });
        desk.click(QStringLiteral("btnHoldedOrders"));
    }
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().endsWith(QStringLiteral("You do not have permission to do this task")))
        << boxes.seen().first().toStdString();
    EXPECT_FALSE(TellsOfABusyDatabase(boxes.seen().first()));
    EXPECT_TRUE(TellsOfABusyDatabase(QStringLiteral("Error: database is locked")));

    desk.logIn(QStringLiteral("Reem"), DayStaff::Password);
    desk.click(QStringLiteral("btnHoldedOrders"));
    QWidget *orders = desk.area()->currentSubWindow()->widget();
    const QString patient = QStringLiteral("Ahmed Salem");
    ASSERT_FALSE(ShowsText(orders, patient));
    // The other desk receives the order while this one is waiting.
    QTimer::singleShot(700, [&lab, &patient] {
        db::Connection(lab.databasePath())
            .execute(QStringLiteral(
                         "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, "
                         "Patient_name_e) VALUES (1, 1, 1, ?1, ?2, ?2)"),
                     {OrderStatus::Holded, patient});
    });
    EXPECT_NO_THROW(RefreshUntilShown(orders, patient));
}

INSTANTIATE_TEST_SUITE_P(Transports, LabDayThreeDesks, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

} // namespace
