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
    self.queued = true;
    const bool holderWaits = m_holderWaitsForCompany;
    lock.unlock();
    if (holderWaits)
        m_arrival.notify_one();
    std::unique_lock own(self.mutex);
    const auto answered = [&self] { return self.granted || self.ended; };
    if (self.answer.wait_until(own, deadline, answered))
        return true;
    own.unlock();
    lock.lock();
    if (self.queued) {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &self));
        return false;
    }
    lock.unlock();
    // Granted or taken just now: the answer is on its way.
    own.lock();
    self.answer.wait(own, answered);
    return true;
}

WriteGate::Job *WriteGate::takeJob()
{
    std::lock_guard lock(m_mutex);
    return takeFirstJob();
}

WriteGate::Job *WriteGate::takeJob(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_mutex);
    m_holderWaitsForCompany = true;
    m_arrival.wait_until(lock, until, [this] { return !m_queue.empty(); });
    m_holderWaitsForCompany = false;
    return takeFirstJob();
}

WriteGate::Job *WriteGate::takeFirstJob()
{
    if (m_queue.empty() || !m_queue.front()->job)
        return nullptr;
    Waiter *first = m_queue.front();
    m_queue.pop_front();
    // Left asleep: it has nothing to do until its job ends.
    first->queued = false;
    m_taken.emplace(first->job, first);
    return first->job;
}

void WriteGate::endJobs(const std::vector<Job *> &jobs)
{
    std::vector<Waiter *> ended;
    ended.reserve(jobs.size());
    {
        std::lock_guard lock(m_mutex);
        for (Job *job : jobs) {
            const auto waiter = m_taken.find(job);
            if (waiter == m_taken.end())
                continue;
            ended.push_back(waiter->second);
            m_taken.erase(waiter);
        }
    }
    for (Waiter *waiter : ended)
        tell(*waiter, &Waiter::ended);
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
    next->queued = false;
    m_holder = next->thread;
    tell(*next, &Waiter::granted);
}

void WriteGate::tell(Waiter &waiter, bool Waiter::*answer)
{
    // Under the waiter's mutex: it may not return, and its condition go, before it is told.
    std::lock_guard lock(waiter.mutex);
    waiter.*answer = true;
    waiter.answer.notify_one();
}

} // namespace db
