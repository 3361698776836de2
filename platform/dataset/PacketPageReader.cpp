#include "platform/dataset/PacketPageReader.h"

#include "platform/dataset/PacketPage.h"

PacketPageReader::~PacketPageReader()
{
    stopThread(true);
}

void PacketPageReader::readPage(const QByteArray &page)
{
    PacketPage::Read(page, m_packet, m_read == 0);
    ++m_read;
}

void PacketPageReader::add(QByteArray page)
{
    ++m_added;
    if (!m_thread.joinable()) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (page.size() < ThreadedPageBytes) {
            try {
                readPage(page);
            } catch (...) {
                m_failure = std::current_exception();
                throw;
            }
            return;
        }
        m_thread = std::thread([this] { readWaitingPages(); });
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || m_waiting.size() < MaxWaitingPages; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_waiting.push_back(std::move(page));
    m_changed.notify_all();
}

void PacketPageReader::readWaitingPages()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_noMorePages || !m_waiting.empty(); });
        if (m_waiting.empty() || m_dropWaiting)
            return;
        // The page leaves the queue only once it is read, so the receiver never holds more
        // than the bound.
        const QByteArray page = m_waiting.front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            readPage(page);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_waiting.pop_front();
        if (failure) {
            m_failure = failure;
            m_waiting.clear();
            m_changed.notify_all();
            return;
        }
        m_changed.notify_all();
    }
}

void PacketPageReader::stopThread(bool dropWaiting)
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_noMorePages = true;
        m_dropWaiting = dropWaiting;
    }
    m_changed.notify_all();
    m_thread.join();
}

ColumnPacket PacketPageReader::finish()
{
    stopThread(false);
    if (m_failure)
        std::rethrow_exception(m_failure);
    return std::move(m_packet);
}
