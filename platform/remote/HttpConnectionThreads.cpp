/*
 * A fixed pool of worker threads for httplib. enqueue pushes a task on a stack and wakes the
 * worker that went idle last; each worker pops the newest task, runs it without the lock and then
 * counts itself free. m_busy counts tasks queued or running, and m_whenFull fires outside the lock
 * once it passes the thread count. shutdown sets the stop flag, wakes every worker and joins them,
 * and workers run out the queued tasks before returning.
 */
#include "platform/remote/HttpConnectionThreads.h"

#include <utility>

HttpConnectionThreads::HttpConnectionThreads(size_t threads, std::function<void()> whenFull)
    : m_whenFull(std::move(whenFull)), m_workers(threads)
{
    m_threads.reserve(threads);
    for (Worker &worker : m_workers)
        m_threads.emplace_back([this, &worker] { work(worker); });
}

void HttpConnectionThreads::enqueue(std::function<void()> task)
{
    bool full = false;
    Worker *woken = nullptr;
    {
        std::lock_guard lock(m_mutex);
        full = ++m_busy > m_threads.size();
        m_waiting.push_back(std::move(task));
        if (!m_idle.empty()) {
            woken = m_idle.back();
            m_idle.pop_back();
            // Set under the lock, so the worker's wait predicate sees it even if notify_one comes
            // before it sleeps.
            woken->called = true;
        }
    }
    if (full)
        m_whenFull();
    if (woken)
        woken->wake.notify_one();
}

void HttpConnectionThreads::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_idle.clear();
    }
    for (Worker &worker : m_workers)
        worker.wake.notify_one();
    for (std::thread &thread : m_threads)
        thread.join();
}

void HttpConnectionThreads::work(Worker &self)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (m_waiting.empty()) {
            if (m_stopping)
                return;
            self.called = false;
            m_idle.push_back(&self);
            self.wake.wait(lock, [&] { return self.called || m_stopping; });
        }
        std::function<void()> task = std::move(m_waiting.back());
        m_waiting.pop_back();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        --m_busy;
    }
}
