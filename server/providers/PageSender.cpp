/*
 * Sends a caller's pages to a sink on a thread of its own, so a slow reader does not hold the
 * caller back. Pages wait in memory up to MemoryBytes; past that, they wait in a nameless
 * temporary file whose disk space is taken under a SpillBudget claim. The thread sends pages in
 * order and empties the file once none of its pages wait. A failure of the file, of the sink, or a
 * recall of the claim for the database drops every waiting page and gives the claim's space back.
 * The caller sees it at the next send or finish. Shared state sits under m_mutex, and m_changed is
 * woken on each change.
 */
#include "server/providers/PageSender.h"

#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemError()
{
    // Reads errno, so it must be called before anything else can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file without a name in the system's temporary folder, so that it goes with its descriptor,
// also when the server is killed.
int OpenNamelessFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    // O_TMPFILE on a folder creates a file with no name. Only EOPNOTSUPP and EISDIR fall back to a
    // named file; any other failure returns -1.
    const int file = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return file;
    // A file system without nameless files: a named one, removed at once.
    QByteArray pattern = folder + "/dravenor-pages-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    // Unlinking at once leaves the descriptor as the file's only hold on it.
    if (named >= 0)
        ::unlink(pattern.constData());
    return named;
}

// Tells the server's administrator why a user's call lost its pages.
void LogDroppedRows(int user, const QString &reason)
{
    WriteLogLine(QStringLiteral("The rows waiting for a slow connection of user %1 were dropped: %2")
                     .arg(user)
                     .arg(EnglishLineOf(reason)));
}

} // namespace

PageSender::PageSender(const Sink &sink, SpillBudget::Claim claim) : m_sink(sink), m_claim(std::move(claim))
{
    // The claim may ask for its space back for the database; the sender answers through
    // giveBackForTheDatabase.
    m_claim.setRecall([this](const QString &reason) { return giveBackForTheDatabase(reason); });
}

PageSender::~PageSender()
{
    // No recall reaches a sender that is going.
    m_claim.setRecall(nullptr);
    // The thread exists only after a first send. Setting m_done with the queue dropped lets it end
    // once the page under way is out.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
            dropQueue();
        }
        m_changed.notify_all();
        m_thread.join();
    }
    // Stays -1 unless a page ever spilled to a file.
    if (m_file >= 0)
        ::close(m_file);
}

void PageSender::rethrowFailure()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void PageSender::send(QByteArrayView page)
{
    // Started lazily, so a sender that never gets a page has no thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { sendPages(); });
    {
        std::lock_guard lock(m_mutex);
        // An earlier failure, of the sink or from a recall, reaches the caller here before the
        // page is queued.
        rethrowFailure();
        // A page stays in memory while the total waiting there stays within MemoryBytes. A later,
        // smaller page may still fit in memory, and the queue keeps the order either way.
        if (m_memoryBytes + page.size() <= MemoryBytes) {
            // A fileOffset of -1 marks a page held in memory.
            m_queue.push_back({page.toByteArray(), -1, page.size()});
            m_memoryBytes += page.size();
        } else {
            try {
                keepInFile(page);
            } catch (const std::exception &error) {
                // The answer has failed: nothing more goes, and the space is given back now, not
                // once the page under way has reached the slow reader.
                m_failure = std::current_exception();
                // Dropping under the lock also gives the claimed space back at once.
                dropQueue();
                LogDroppedRows(m_claim.user(), QString::fromUtf8(error.what()));
                throw;
            }
        }
    }
    m_changed.notify_all();
}

bool PageSender::giveBackForTheDatabase(const QString &reason)
{
    {
        std::lock_guard lock(m_mutex);
        // Nothing to give back when the sender has already failed or holds no claimed space; false
        // tells the claim so.
        if (m_failure || m_claim.bytes() == 0)
            return false;
        // The recall becomes this sender's failure, which the caller sees at its next send or
        // finish.
        m_failure = std::make_exception_ptr(AppError(reason));
        dropQueue();
    }
    LogDroppedRows(m_claim.user(), reason);
    m_changed.notify_all();
    return true;
}

void PageSender::dropQueue()
{
    // Undoes the counters for each waiting page, so the memory and file counts match the empty
    // queue.
    for (const Queued &page : m_queue) {
        if (page.fileOffset < 0)
            m_memoryBytes -= page.size;
        else
            --m_pagesInFile;
    }
    m_queue.clear();
    // Also the part of a page that a full disk cut short, which lies past the file's end.
    if (m_file >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(m_file, 0);
        m_fileEnd = 0;
    }
    // The file is now empty, so all of the claimed space goes back.
    m_claim.giveBackAll();
}

void PageSender::keepInFile(QByteArrayView page)
{
    // The file is opened when the first page spills and kept for the sender's life.
    if (m_file < 0 && (m_file = OpenNamelessFile()) < 0)
        throw AppError(InBothLanguages(QStringLiteral("The server cannot keep the rows for a slow connection: no "
                                                      "temporary file in %1 (%2)."),
                                       QStringLiteral("لا يستطيع الخادم حفظ السجلات لهذا الاتصال البطيء: لا ملف مؤقت "
                                                      "في %1 (%2)."))
                           .arg(QDir::tempPath(), SystemError()));
    // The write runs inside the claim's take, which is given the file and the page's size.
    m_claim.take(m_file, page.size(), [&] {
        for (qint64 done = 0; done < page.size();) {
            const ssize_t written = ::pwrite(m_file, page.data() + done, size_t(page.size() - done), m_fileEnd + done);
            // A signal that interrupts pwrite retries the write; zero bytes written counts as a
            // full disk.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw AppError(
                    InBothLanguages(QStringLiteral("The server cannot keep the rows for a slow connection in %1: %2.")
                                        .arg(QDir::tempPath(),
                                             written < 0 ? SystemError() : QStringLiteral("the disk is full")),
                                    QStringLiteral("لا يستطيع الخادم حفظ السجلات لهذا الاتصال البطيء في %1: %2.")
                                        .arg(QDir::tempPath(),
                                             written < 0 ? SystemError() : QStringLiteral("القرص ممتلئ"))));
            done += written;
        }
    });
    // The page waits at the file's current end. A page cut short leaves m_fileEnd where it was,
    // and dropQueue then empties the file.
    m_queue.push_back({{}, m_fileEnd, page.size()});
    m_fileEnd += page.size();
    ++m_pagesInFile;
}

QByteArray PageSender::bytesOf(Queued &page)
{
    // A memory page's bytes are moved out; its queue entry has already left the queue.
    if (page.fileOffset < 0)
        return std::move(page.bytes);
    QByteArray bytes(page.size, Qt::Uninitialized);
    for (qint64 done = 0; done < page.size;) {
        // pread at the page's own offset does not depend on the descriptor's position, which the
        // writes also use.
        const ssize_t read = ::pread(m_file, bytes.data() + done, size_t(page.size - done), page.fileOffset + done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            throw AppError(
                InBothLanguages(QStringLiteral("The server cannot read back the rows it kept for a slow "
                                               "connection: %1.")
                                    .arg(read < 0 ? SystemError() : QStringLiteral("the file ends early")),
                                QStringLiteral("لا يستطيع الخادم قراءة السجلات التي حفظها لاتصال بطيء: %1.")
                                    .arg(read < 0 ? SystemError() : QStringLiteral("ينتهي الملف قبل أوانه"))));
        done += read;
    }
    return bytes;
}

void PageSender::finish(std::optional<QByteArrayView> lastPage)
{
    {
        std::unique_lock lock(m_mutex);
        // Waits until the last page has left the sink, not merely the queue: m_sending covers the
        // page under way.
        m_changed.wait(lock, [this] { return m_failure || (m_queue.empty() && !m_sending); });
        rethrowFailure();
    }
    // The last page goes to the sink on the caller's thread after every queued one, and is never
    // queued or spilled.
    if (lastPage)
        m_sink(*lastPage);
}

void PageSender::sendPages()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Returns only when the end is asked for and no page is left to send.
        m_changed.wait(lock, [this] { return m_done || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Queued page = std::move(m_queue.front());
        m_queue.pop_front();
        m_sending = true;
        // The sink runs unlocked, so send can queue more pages meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_sink(bytesOf(page));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_sending = false;
        // Counters fall only after the send, so a page's memory or file space stays counted while
        // it is under way.
        if (page.fileOffset < 0) {
            m_memoryBytes -= page.size;
        } else if (--m_pagesInFile == 0) {
            // Every page that waited there is out: the file gives its room back.
            m_fileEnd = 0;
            // With no page left in the file, it is cut to nothing and the claim is given back, so
            // the next spill starts at offset 0.
            [[maybe_unused]] const int cut = ::ftruncate(m_file, 0);
            m_claim.giveBackAll();
        }
        if (failure) {
            // Nothing more goes to a sink that failed; the caller hears of it at its next page.
            if (!m_failure)
                m_failure = failure;
            // Keeps any earlier failure, such as a recall's, and drops what still waits, with its
            // space.
            dropQueue();
            // Wakes a waiting finish, which now sees the failure.
            m_changed.notify_all();
            return;
        }
        m_changed.notify_all();
    }
}
