/*
 * Each caller's Waiter lives on its own stack for the length of enter or enterAlone, and the line,
 * the lanes and the taken map hold only pointers to it. wait() puts the Waiter in its lane or in
 * the line, then sleeps on the Waiter's own condition until admit, grantFirst or endJobs tells it.
 * The holder pulls jobs with takeJob, ends them with endJobs once it has left, and jobRan lets a
 * lane's next writer into the line. The shared structures stay under m_mutex, while granted and
 * ended are set by tell under the waiter's mutex.
 */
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
    // The hook is copied under the mutex before waiting. A setBeforeWrite during the wait then
    // does not change what this writer runs, and the shared_ptr keeps the hook alive once the
    // mutex is let go.
    const BeforeWrite beforeWrite = m_beforeWrite;
    // Without a job, this writer can only come out granted, never ended.
    if (!wait(lock, self, deadline))
        return false;
    runBeforeWrite(lock, beforeWrite);
    return true;
}

WriteGate::Entry WriteGate::enter(Job &job, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (m_turnTaken && m_holder == std::this_thread::get_id())
        throw std::logic_error("a thread that holds the write turn asked for it again");
    Waiter self;
    self.job = &job;
    const BeforeWrite beforeWrite = m_beforeWrite;
    if (!wait(lock, self, deadline))
        return Entry::Late;
    // wait() also returns true when the holder took this job and ended it. The writer then never
    // held the turn, and must neither run the hook nor leave.
    if (!self.granted)
        return Entry::Served;
    runBeforeWrite(lock, beforeWrite);
    return Entry::Turn;
}

void WriteGate::runBeforeWrite(std::unique_lock<std::mutex> &lock, const BeforeWrite &beforeWrite)
{
    if (!beforeWrite)
        return;
    // The hook may take its time; the line goes on without it.
    if (lock.owns_lock())
        lock.unlock();
    // On a throw, the writer gives up the turn it was just granted, so the line moves on before
    // the exception reaches its caller.
    try {
        (*beforeWrite)();
    } catch (...) {
        leave();
        throw;
    }
}

void WriteGate::setBeforeWrite(std::function<void()> beforeWrite)
{
    // Built outside the mutex. An empty function is stored as null so that runBeforeWrite skips
    // it.
    BeforeWrite shared = beforeWrite ? std::make_shared<const std::function<void()>>(std::move(beforeWrite)) : nullptr;
    std::lock_guard lock(m_mutex);
    m_beforeWrite = std::move(shared);
}

bool WriteGate::wait(std::unique_lock<std::mutex> &lock, Waiter &self, std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    const Lane lane = self.job ? self.job->m_lane : 0;
    if (lane) {
        LaneState &state = m_lanes[lane];
        // A lane with a job in line or under way, with writers already waiting, or still shut,
        // puts this writer behind them. Otherwise its job takes the lane's place at once and goes
        // on to the line.
        if (state.current || !state.waiting.empty() || Clock::now() < state.opensAt) {
            state.waiting.push_back(&self);
            self.inLane = true;
        } else {
            state.current = self.job;
        }
    }
    // The turn may be granted here at once, without sleeping.
    if (!self.inLane && admit(self))
        return true;
    // When to look again: at the deadline, or when the lane opens for its first waiter.
    const auto lookAgainAt = [&] {
        if (!self.inLane)
            return deadline;
        const LaneState &state = m_lanes[lane];
        return state.waiting.front() == &self && !state.current ? std::min(deadline, state.opensAt) : deadline;
    };
    auto wakeAt = lookAgainAt();
    // The gate's mutex is let go before sleeping, since tell sets the answers under the waiter's
    // own mutex.
    lock.unlock();
    const auto answered = [&self] { return self.granted || self.ended; };
    for (;;) {
        {
            std::unique_lock own(self.mutex);
            self.answer.wait_until(own, wakeAt, [&] { return answered() || self.nudged; });
            if (answered())
                return true;
            // Cleared so that the next wait does not return at once on a stale nudge.
            self.nudged = false;
        }
        lock.lock();
        const auto now = Clock::now();
        if (self.inLane) {
            LaneState &state = m_lanes[lane];
            // Late while still in the lane: it leaves the lane, and moveLaneOn may nudge or admit
            // the next writer of the lane.
            if (now >= deadline) {
                state.waiting.erase(std::find(state.waiting.begin(), state.waiting.end(), &self));
                self.inLane = false;
                moveLaneOn(lane);
                return false;
            }
            // The first waiter of a free lane that has just opened takes the place itself, since
            // moveLaneOn only nudged it while the lane was shut.
            if (state.waiting.front() == &self && !state.current && now >= state.opensAt) {
                state.waiting.pop_front();
                self.inLane = false;
                state.current = self.job;
                if (admit(self))
                    return true;
            }
        } else if (self.queued) {
            // Late in the line: it leaves, and when its job held the lane's place, the place
            // passes on to the lane's next writer.
            if (now >= deadline) {
                m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &self));
                self.queued = false;
                const auto state = m_lanes.find(lane);
                if (state != m_lanes.end() && state->second.current == self.job) {
                    state->second.current = nullptr;
                    moveLaneOn(lane);
                }
                return false;
            }
        } else {
            // Neither in a lane nor queued, yet not answered, means the waiter was granted or
            // taken since it woke. foundTaken counts the taken ones in waitingForTakenJobs, and
            // the deadline no longer applies.
            self.foundTaken = self.job && m_taken.contains(self.job);
            lock.unlock();
            // Granted or taken just now: the answer is on its way.
            std::unique_lock own(self.mutex);
            self.answer.wait(own, answered);
            return true;
        }
        wakeAt = lookAgainAt();
        lock.unlock();
    }
}

bool WriteGate::admit(Waiter &waiter)
{
    // The turn goes straight to a newcomer only when nobody holds it and nobody is queued, so no
    // earlier writer is overtaken.
    if (!m_turnTaken && m_queue.empty()) {
        m_turnTaken = true;
        m_holder = waiter.thread;
        tell(waiter, &Waiter::granted);
        return true;
    }
    m_queue.push_back(&waiter);
    waiter.queued = true;
    // Wakes a holder sleeping in takeJob(until).
    if (m_holderWaitsForCompany)
        m_arrival.notify_one();
    return false;
}

void WriteGate::moveLaneOn(Lane lane)
{
    const auto found = m_lanes.find(lane);
    if (found == m_lanes.end() || found->second.current)
        return;
    LaneState &state = found->second;
    const bool open = std::chrono::steady_clock::now() >= state.opensAt;
    if (state.waiting.empty()) {
        // An empty lane is forgotten only once it is open, so a shut lane keeps its opensAt for
        // the writer that comes next.
        if (open)
            m_lanes.erase(found);
        return;
    }
    Waiter *next = state.waiting.front();
    // While the lane is shut, the first waiter is nudged to recompute its wake time as
    // min(deadline, opensAt) and take the place itself then.
    if (!open) {
        tell(*next, &Waiter::nudged);
        return;
    }
    state.waiting.pop_front();
    next->inLane = false;
    state.current = next->job;
    admit(*next);
}

void WriteGate::jobRan(Job &job, std::chrono::steady_clock::time_point opensAt)
{
    if (!job.m_lane)
        return;
    std::lock_guard lock(m_mutex);
    const auto found = m_lanes.find(job.m_lane);
    // Only the lane's current job moves the lane on. A second call for the same job, or a job that
    // never got the place, changes nothing.
    if (found == m_lanes.end() || found->second.current != &job)
        return;
    found->second.current = nullptr;
    // opensAt only moves later: the default argument, the clock's epoch, leaves the lane's shut
    // time as it was.
    found->second.opensAt = std::max(found->second.opensAt, opensAt);
    moveLaneOn(job.m_lane);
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
    // admit notifies m_arrival only while this flag is set.
    m_arrival.wait_until(lock, until, [this] { return !m_queue.empty(); });
    m_holderWaitsForCompany = false;
    return takeFirstJob();
}

WriteGate::Job *WriteGate::takeFirstJob()
{
    // A first in line without a job is a writer alone. It keeps its place, and the holder must
    // leave to let it in.
    if (m_queue.empty() || !m_queue.front()->job)
        return nullptr;
    Waiter *first = m_queue.front();
    m_queue.pop_front();
    // Left asleep: it has nothing to do until its job ends.
    first->queued = false;
    // Kept by job so that endJobs can find and wake the waiter.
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
            // A job that was not taken, or was ended already, is skipped.
            if (waiter == m_taken.end())
                continue;
            ended.push_back(waiter->second);
            m_taken.erase(waiter);
        }
    }
    // Woken after the gate's mutex is let go, each on its own mutex.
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
    size_t inLanes = 0;
    for (const auto &lane : m_lanes)
        inLanes += lane.second.waiting.size();
    // Taken waiters are neither in the line nor in a lane, so they are not counted.
    return int(m_queue.size() + inLanes);
}

int WriteGate::waitingForTakenJobs() const
{
    std::lock_guard lock(m_mutex);
    return int(std::ranges::count_if(m_taken, [](const auto &taken) { return taken.second->foundTaken; }));
}

bool WriteGate::holderWaitsForCompany() const
{
    std::lock_guard lock(m_mutex);
    return m_holderWaitsForCompany;
}

bool WriteGate::heldByThisThread() const
{
    std::lock_guard lock(m_mutex);
    return m_turnTaken && m_holder == std::this_thread::get_id();
}

void WriteGate::grantFirst()
{
    m_holder = {};
    // With nobody queued the turn is freed. Otherwise it passes straight to the first in line
    // without ever being free, so a newcomer's admit cannot slip in between.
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
