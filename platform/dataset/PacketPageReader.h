#pragma once

#include "platform/dataset/ColumnPacket.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Reads the binary pages of one packet (PacketPage.h), in the order they are added, into its
// columns on a thread of its own, so that whoever receives the pages can wait for the next one
// while the last is read. Small pages, as a short answer of one page has, are read at once
// without the thread.
class PacketPageReader
{
public:
    PacketPageReader() = default;
    // Waits for the thread to end; pages not read yet are dropped.
    ~PacketPageReader();
    PacketPageReader(const PacketPageReader &) = delete;
    PacketPageReader &operator=(const PacketPageReader &) = delete;

    // A page of this many bytes or more starts the thread.
    static constexpr qsizetype ThreadedPageBytes = 64 * 1024;
    // Pages received but not read yet: the receiver waits beyond them, so memory stays bounded
    // when reading is the slower end.
    static constexpr size_t MaxWaitingPages = 4;

    // Rethrows the failure of an earlier page (AppError for a malformed one); the pages after a
    // failure are dropped.
    void add(QByteArray page);
    qsizetype pageCount() const { return m_added; }
    // Waits until every page is read and answers the packet, or rethrows the first failure.
    ColumnPacket finish();

private:
    void readPage(const QByteArray &page);
    void readWaitingPages();
    void stopThread(bool dropWaiting);

    ColumnPacket m_packet;
    qsizetype m_added = 0;
    qsizetype m_read = 0; // touched by the thread alone while it runs
    std::exception_ptr m_failure;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_waiting;
    bool m_noMorePages = false;
    bool m_dropWaiting = false;
    std::thread m_thread;
};
