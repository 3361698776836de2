/*
 * Checks against the real server that a save button with apply-updates on writes an edited row
 * through. The test inserts a centre over its own connection and opens it through a remote data
 * set under the admin's login. It then edits the Arabic name, clicks the button and reads the
 * table directly. No message box may open, and the data set must hold no pending changes
 * afterwards.
 */
#include "client/core/RemoteData.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "platform/dataset/DataSource.h"
#include "tests/client/core/ServedDataFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A save button that applies at once sends the user's change to the real server, where the
// next reader finds it.
TEST(DataActionServed, SaveWithApplyStoresTheChangeOnTheServer)
{
    ServedData served;
    ASSERT_TRUE(served.connection().Exec(QStringLiteral(
        "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (1, 'مركز النور', 'Light', 0)")));
    const auto session = served.login(ServedData::AdminId);
    ClientRemoteData data(*session);
    std::unique_ptr<DataSet> centres;
    OpenRemoteDataSet(data, centres, QStringLiteral("CentersList"), QStringLiteral("Select * from Centers"));
    ASSERT_TRUE(centres && centres->isActive());

    QWidget window;
    auto *source = new DataSource(centres.get(), &window);
    auto *save = new Tx11dbSpeedButton(&window);
    save->setDataSource(source);
    save->setDataAction(atSave);
    save->setApplyUpdates(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    centres->edit();
    centres->fieldByName("Name_a").setAsString(QStringLiteral("مركز النور الجديد"));
    // Any box that opens is answered with Ok so the click cannot block; a box having opened at all
    // is what fails the test.
    const BoxSeen seen = AnswerBoxDuring([save] { QTest::mouseClick(save, Qt::LeftButton); }, "Ok");
    EXPECT_FALSE(seen.opened) << seen.message.toStdString();

    EXPECT_EQ(centres->changeCount(), 0);
    EXPECT_EQ(served.connection().connection()->scalar(QStringLiteral("SELECT Name_a FROM Centers WHERE Center_id = 1")),
              QStringLiteral("مركز النور الجديد"));
}

} // namespace
