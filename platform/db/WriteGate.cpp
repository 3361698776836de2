#include "platform/db/WriteGate.h"

#include <algorithm>
#include <stdexcept>

namespace db {

bool WriteGate::enterAlone(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (m_turnTaken && m_holder == std::this_thread::get_id())
        throw std::logic_error("a thread that holds the write turn asked for it again");
    Waiter self;
    return wait(lock, self, deadline);
}

WriteGate::Entry WriteGate::enter(Job &job, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (m_turnTaken && m_holder == std::this_thread::get_id())
        throw std::logic_error("a thread that holds the write turn asked for it again");
    Waiter self;
    self.job = &job;
    if (!wait(lock, self, deadline))
        return Entry::Late;
    return self.granted ? Entry::Turn : Entry::Served;
}

bool WriteGate::wait(std::unique_lock<std::mutex> &lock, Waiter &self, std::chrono::steady_clock::time_point deadline)
{
    if (!m_turnTaken && m_queue.empty()) {
        m_turnTaken = true;
        m_holder = std::this_thread::get_id();
        self.granted = true;
        return true;
    }
    m_queue.push_back(&self);
    const auto answered = [&self] { return self.granted || (self.taken && self.job->ended); };
    if (!self.turn.wait_until(lock, deadline, answered)) {
        if (!self.taken) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &self));
            return false;
        }
        self.turn.wait(lock, answered);
    }
    if (self.granted)
        m_holder = std::this_thread::get_id();
    return true;
}

WriteGate::Job *WriteGate::takeJob()
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty() || !m_queue.front()->job)
        return nullptr;
    Waiter *first = m_queue.front();
    m_queue.pop_front();
    // Left asleep: it has nothing to do until its job ends.
    first->taken = true;
    m_taken.emplace(first->job, first);
    return first->job;
}

void WriteGate::endJobs(const std::vector<Job *> &jobs)
{
    std::lock_guard lock(m_mutex);
    for (Job *job : jobs) {
        const auto waiter = m_taken.find(job);
        if (waiter == m_taken.end())
            continue;
        job->ended = true;
        // Under the mutex: the waiter may not return, and its condition go, before it is told.
        waiter->second->turn.notify_one();
        m_taken.erase(waiter);
    }
}

void WriteGate::leave()
{
    std::lock_guard lock(m_mutex);
    grantFirst();
}

int WriteGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

bool WriteGate::heldByThisThread() const
{
    std::lock_guard lock(m_mutex);
    return m_turnTaken && m_holder == std::this_thread::get_id();
}

void WriteGate::grantFirst()
{
    m_holder = {};
    if (m_queue.empty()) {
        m_turnTaken = false;
        return;
    }
    Waiter *next = m_queue.front();
    m_queue.pop_front();
    next->granted = true;
    // Under the mutex: the waiter may not return, and its condition go, before it is told.
    next->turn.notify_one();
}

} // namespace db
