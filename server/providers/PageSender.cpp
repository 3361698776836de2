#include "server/providers/PageSender.h"

PageSender::~PageSender()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PageSender::waitUntilSent(std::unique_lock<std::mutex> &lock)
{
    m_changed.wait(lock, [this] { return !m_page; });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void PageSender::send(QByteArrayView page)
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { sendPages(); });
    std::unique_lock lock(m_mutex);
    waitUntilSent(lock);
    m_page = page;
    m_changed.notify_all();
}

void PageSender::finish(std::optional<QByteArrayView> lastPage)
{
    {
        std::unique_lock lock(m_mutex);
        waitUntilSent(lock);
    }
    if (lastPage)
        m_sink(*lastPage);
}

void PageSender::sendPages()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_done || m_page; });
        if (!m_page)
            return;
        const QByteArrayView page = *m_page;
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_sink(page);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_page.reset();
        m_changed.notify_all();
    }
}
