#include "server/providers/PageSender.h"

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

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

} // namespace
