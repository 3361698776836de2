#include "server/providers/PageSender.h"

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// Pages written into two buffers in turn, as the page writer does: each buffer is written over
// only after the page in it has been sent.
TEST(PageSender, SendsEveryPageInOrderWhileTheNextIsWritten)
{
    QList<QByteArray> received;
    std::promise<void> nextPageWritten;
    bool sentAlongside = false;
    int pages = 0;
    const PageSender::Sink sink = [&](QByteArrayView page) {
        if (pages++ == 0)
            sentAlongside =
                nextPageWritten.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        received.append(page.toByteArray());
    };
    QByteArray buffers[2];
    {
        PageSender sender(sink);
        for (int i = 0; i < 50; ++i) {
            QByteArray &buffer = buffers[i % 2];
            buffer = QByteArray::number(i).repeated(1000);
            sender.send(buffer);
            if (i == 0)
                nextPageWritten.set_value();
        }
        buffers[0] = "last";
        sender.finish(buffers[0]);
        ASSERT_EQ(received.size(), 51) << "every page is out once finish() returns";
    }
    EXPECT_TRUE(sentAlongside) << "the first page was still on its way when the caller went on";
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(received[i], QByteArray::number(i).repeated(1000)) << "page " << i;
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
