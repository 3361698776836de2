#pragma once

#include "server/providers/SpillBudget.h"

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Passes finished pages to a sink on a thread of its own, in order, without ever waiting for the
// sink: a page sent is copied into a queue, in memory up to MemoryBytes and past that into a
// temporary file, so the caller reads its rows at the speed of the database whatever the speed of
// the peer. The caller's read of the database holds back the copying of the log into the file
// (a checkpoint) while it lasts; a peer that reads slowly therefore makes the queue grow, never
// the read longer. The file's space is counted against a budget (SpillBudget.h): past a bound
// the call fails at once, its queue and file are given back at once, the server's log tells of it
// with the user's id, and only the page already under way still goes, so that the error follows
// it as soon as the socket takes it. The same
// happens when the budget takes the space back for the database's reserve. The thread starts with
// the first page sent through it: an answer of one page is sent by the caller alone.
class PageSender
{
public:
    using Sink = std::function<void(QByteArrayView)>;

    // The pages kept in memory at most; the rest wait in the file.
    static constexpr qsizetype MemoryBytes = 4 * 1024 * 1024;

    explicit PageSender(const Sink &sink, SpillBudget::Claim claim = {});
    // Drops the pages not yet sent, gives their space back and waits for the page under way.
    ~PageSender();
    PageSender(const PageSender &) = delete;
    PageSender &operator=(const PageSender &) = delete;

    // Queues a copy of the page: the caller may write over its bytes once this returns. Rethrows
    // the sink's failure; throws AppError when the temporary file cannot take the page or the
    // budget refuses it, having dropped the queue and emptied the file.
    void send(QByteArrayView page);
    // Waits until every queued page has been sent, then sends the last page, if any, itself.
    // Rethrows the sink's failure.
    void finish(std::optional<QByteArrayView> lastPage = std::nullopt);

private:
    // A queued page: its bytes, or where it lies in the file.
    struct Queued {
        QByteArray bytes;
        qint64 fileOffset = -1;
        qint64 size = 0;
    };

    void rethrowFailure();
    // The budget takes the file's space back: the answer fails with the reason, as past a bound.
    bool giveBackForTheDatabase(const QString &reason);
    void keepInFile(QByteArrayView page);
    // Drops every queued page and empties the file, giving its space back; with the lock held.
    void dropQueue();
    void sendPages();
    // The page's bytes, read back from the file when it waited there.
    QByteArray bytesOf(Queued &page);

    const Sink &m_sink;
    SpillBudget::Claim m_claim;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    qint64 m_memoryBytes = 0;
    // A page is being sent: it left the queue.
    bool m_sending = false;
    bool m_done = false;
    std::exception_ptr m_failure;
    // The temporary file, opened at the first page that waits there; its pages that are queued.
    int m_file = -1;
    qint64 m_fileEnd = 0;
    int m_pagesInFile = 0;
    std::thread m_thread;
};
