#include "server/providers/PageSender.h"

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

// A sink that takes nothing for a while holds up no caller: every page is queued at once, the
// first ones in memory and the rest in a temporary file, and all of them reach the sink in order
// once it takes them, whatever the caller wrote over its buffer meanwhile.
TEST(PageSender, QueuesEveryPageAtOnceAndSendsThemInOrderOnceTheSinkTakesThem)
{
    std::promise<void> sinkTakes;
    const std::shared_future<void> taking = sinkTakes.get_future().share();
    QList<QByteArray> received;
    const PageSender::Sink sink = [&](QByteArrayView page) {
        taking.wait();
        received.append(page.toByteArray());
    };
    // Three times what the queue keeps in memory.
    constexpr int Pages = int(3 * PageSender::MemoryBytes / (256 * 1024));
    QList<QByteArray> sent;
    {
        PageSender sender(sink);
        auto sending = std::async(std::launch::async, [&] {
            QByteArray buffer;
            for (int i = 0; i < Pages; ++i) {
                buffer = QByteArray::number(i).leftJustified(256 * 1024 + i, char('a' + i % 26));
                sent.append(buffer);
                sender.send(buffer);
                buffer.fill('x');
            }
        });
        const bool queuedAtOnce = sending.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(queuedAtOnce) << "the caller waited for the sink";
        sinkTakes.set_value();
        sending.get();
        sender.finish(QByteArrayView("last"));
        ASSERT_EQ(received.size(), Pages + 1) << "every page is out once finish() returns";
    }
    for (int i = 0; i < Pages; ++i)
        EXPECT_EQ(received[i], sent[i]) << "page " << i;
    EXPECT_EQ(received.last(), "last");

    received.clear();
    PageSender alone(sink);
    alone.finish(QByteArrayView("only"));
    EXPECT_EQ(received, QList<QByteArray>{"only"});
}

TEST(PageSender, AFailedSendStopsTheAnswerWithItsError)
{
    int sent = 0;
    const PageSender::Sink sink = [&](QByteArrayView) {
        if (++sent == 2)
            throw AppError(QStringLiteral("The peer has gone."));
    };
    PageSender sender(sink);
    sender.send("first");
    sender.send("second");
    try {
        sender.send("third");
        sender.finish("last");
        ADD_FAILURE() << "the failure was not told";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), "The peer has gone.");
    }
    EXPECT_EQ(sent, 2) << "nothing is sent after the failure";
}

// Each bound of the budget refuses the page that would pass it with its own reason, and a claim
// that goes gives its bytes back to the user and to the server.
TEST(SpillBudget, EachBoundRefusesThePageThatWouldPassIt)
{
    constexpr qint64 Page = 256 * 1024;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/spill-XXXXXX"));
    ASSERT_TRUE(file.open());
    const int fd = int(file.handle());
    const auto refusal = [&](SpillBudget::Claim &claim) -> QString {
        try {
            claim.take(fd, Page, [] {});
            return {};
        } catch (const AppError &error) {
            return error.message();
        }
    };

    SpillBudget budget({.totalBytes = 3 * Page, .perUserBytes = 2 * Page, .databaseReserveBytes = 0});
    {
        SpillBudget::Claim first(budget, 1, {});
        SpillBudget::Claim second(budget, 1, {});
        SpillBudget::Claim other(budget, 2, {});
        EXPECT_EQ(refusal(first), "");
        EXPECT_EQ(refusal(second), "");
        EXPECT_TRUE(refusal(first).contains("the most that one user may have waiting")) << "over two calls of one user";
        EXPECT_EQ(refusal(other), "");
        const QString inAll = refusal(other);
        EXPECT_TRUE(inAll.contains("the most that the server keeps for them")) << inAll.toStdString();
        EXPECT_TRUE(inAll.contains("\nلا يستطيع الخادم")) << "the refusal is not bilingual";
        first.giveBackAll();
        EXPECT_EQ(refusal(other), "") << "what a claim gave back is free again";
        EXPECT_EQ(budget.takenBytes(), 3 * Page);
    }
    EXPECT_EQ(budget.takenBytes(), 0) << "the claims that went gave their bytes back";

    // The reserve holds for a temporary folder on the database's file system only.
    SpillBudget reserving({.totalBytes = 8 * Page, .perUserBytes = 8 * Page, .databaseReserveBytes = qint64(1) << 60});
    SpillBudget::Claim besideTheDatabase(reserving, 1, QDir::tempPath() + QStringLiteral("/Lab.db"));
    EXPECT_TRUE(refusal(besideTheDatabase).contains("is on the database's disk, which keeps"));
    // A file of /proc stands for a database on another disk.
    SpillBudget::Claim elsewhere(reserving, 1, QStringLiteral("/proc/self/status"));
    EXPECT_EQ(refusal(elsewhere), "") << "a database on another file system keeps its reserve there";
}

// A page past the budget fails the answer at once: the queue and the file give their space back
// before the page under way has reached the slow sink, and nothing more is sent after it.
TEST(PageSender, APagePastTheBudgetFailsAtOnceAndGivesTheSpaceBack)
{
    constexpr qsizetype Page = 256 * 1024;
    std::promise<void> sinkTakes;
    const std::shared_future<void> taking = sinkTakes.get_future().share();
    std::atomic<int> received = 0;
    const PageSender::Sink sink = [&](QByteArrayView) {
        taking.wait();
        ++received;
    };
    SpillBudget budget({.totalBytes = 1024 * 1024, .perUserBytes = 1024 * 1024, .databaseReserveBytes = 0});
    const QByteArray page(Page, 'p');
    int queued = 0;
    {
        PageSender sender(sink, SpillBudget::Claim(budget, 1, {}));
        try {
            for (;; ++queued)
                sender.send(page);
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains("the most that")) << error.message().toStdString();
        }
        EXPECT_EQ(budget.takenBytes(), 0) << "the file kept its space while the sink held its page";
        sinkTakes.set_value();
    }
    // The memory's 4 MiB, the page under way among them, and the budget's 1 MiB.
    EXPECT_EQ(queued, (PageSender::MemoryBytes + 1024 * 1024) / Page);
    EXPECT_LE(received, 1) << "pages went to the sink after the failure";
}

// When a write finds the database's disk under its reserve, a sender whose pages wait on that
// disk gives their space back at once, while its sink still holds the page under way, and its
// caller hears why; a sender whose pages wait on another disk keeps them.
TEST(PageSender, ADatabaseDiskUnderItsReserveTakesBackThePagesThatWaitOnIt)
{
    constexpr qsizetype Page = 256 * 1024;
    constexpr int PagesInFile = 4;
    std::promise<void> sinkTakes;
    const std::shared_future<void> taking = sinkTakes.get_future().share();
    const PageSender::Sink sink = [&](QByteArrayView) { taking.wait(); };
    SpillBudget budget({.totalBytes = 64 * Page, .perUserBytes = 64 * Page, .databaseReserveBytes = 0});
    const QByteArray page(Page, 'p');
    {
        PageSender besideTheDatabase(sink, SpillBudget::Claim(budget, 1, QDir::tempPath() + QStringLiteral("/Lab.db")));
        // A file of /proc stands for a database on another disk.
        PageSender elsewhere(sink, SpillBudget::Claim(budget, 2, QStringLiteral("/proc/self/status")));
        for (int i = 0; i < PageSender::MemoryBytes / Page + PagesInFile; ++i) {
            besideTheDatabase.send(page);
            elsewhere.send(page);
        }
        ASSERT_EQ(budget.takenBytes(), 2 * PagesInFile * Page);
        EXPECT_EQ(budget.keepDatabaseReserve(), 0) << "the disk is above a reserve of nothing";

        budget.setBounds({.totalBytes = 64 * Page, .perUserBytes = 64 * Page, .databaseReserveBytes = qint64(1) << 60});
        EXPECT_EQ(budget.keepDatabaseReserve(), 1);
        EXPECT_EQ(budget.takenBytes(), PagesInFile * Page) << "only the pages on the database's disk went";
        try {
            besideTheDatabase.send(page);
            ADD_FAILURE() << "the caller was not told";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains("the free space of the database's disk fell under"))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains("\nلا يستطيع الخادم")) << "the reason is not bilingual";
        }
        EXPECT_EQ(budget.keepDatabaseReserve(), 0) << "nothing is left to take back";
        sinkTakes.set_value();
        elsewhere.finish();
    }
    EXPECT_EQ(budget.takenBytes(), 0);
}

} // namespace
