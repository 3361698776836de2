#pragma once

#include <QByteArrayView>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Passes finished pages to a sink on a thread of its own, one at a time and in order, so that
// the next page is read from the database while the last one is on the wire. The thread starts
// with the first page sent through it: an answer of one page is sent by the caller alone.
class PageSender
{
public:
    using Sink = std::function<void(QByteArrayView)>;

    explicit PageSender(const Sink &sink) : m_sink(sink) {}
    // Waits for the page under way.
    ~PageSender();
    PageSender(const PageSender &) = delete;
    PageSender &operator=(const PageSender &) = delete;

    // Waits until the page before has been sent (rethrowing the sink's failure), then hands
    // this one over. Its bytes must stay as they are until the next send() or finish().
    void send(QByteArrayView page);
    // Waits until the page under way has been sent, then sends the last page, if any, itself.
    // Rethrows the sink's failure.
    void finish(std::optional<QByteArrayView> lastPage = std::nullopt);

private:
    void waitUntilSent(std::unique_lock<std::mutex> &lock);
    void sendPages();

    const Sink &m_sink;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QByteArrayView> m_page;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
