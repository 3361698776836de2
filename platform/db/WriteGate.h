#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace db {

// Lets the connections of one process write a database file one at a time, in the order they
// asked. The turn passes straight from one writer to the next in line, waking that one alone,
// instead of every writer polling the file's lock in SQLite's busy handler, whose growing sleeps
// let late writers overtake early ones. Readers never pass through it (WAL lets them read beside
// a writer).
//
// A writer works alone on a connection of its own, or in a batch on the shared writer connection
// (BatchWriter.h). A batch's holder keeps the turn from its first writer to its commit and runs
// the jobs of the batched writers in line meanwhile, so a writer alone always finds the file's
// lock free.
//
// Batched writers come in lanes (the server's: one per user). A lane has one place in the line:
// its next writer joins the line once the job before it has run (jobRan), so that a user whose
// writes hold the turn long holds it once in every round of the line however many sessions he
// writes from, while the writes of a lane whose jobs are short still share a batch. A lane may
// also stay shut for a while after a job (a writer stopped at its bound).
class WriteGate
{
public:
    // 0: no lane; the writer joins the line at once.
    using Lane = quint64;

    // Work that a batched writer brings to the line. The holder of the turn may take it and run it
    // in the writer's place rather than pass the turn on: waking one thread per write costs more
    // than many a write itself.
    class Job
    {
    public:
        explicit Job(Lane lane = 0) : m_lane(lane) {}

    private:
        friend class WriteGate;
        Lane m_lane;
    };
    // How a writer that brought a job came out of the line.
    enum class Entry {
        Turn,   // it holds the turn
        Served, // the holder of the turn took its job, and has ended it
        Late,   // the deadline passed first
    };

    // Waits for the writers queued before this one, as a writer alone; false when the deadline
    // passed first. Throws std::logic_error when the calling thread holds the turn already: it
    // would wait for itself.
    bool enterAlone(std::chrono::steady_clock::time_point deadline);
    // Waits in line as a batched writer. Once the holder took its job, the writer waits on until
    // the holder ends it, past the deadline if need be: its job is under way.
    Entry enter(Job &job, std::chrono::steady_clock::time_point deadline);
    // For the holder: takes the job of the first in line when that one brought a job; null
    // otherwise, and the turn stays with the holder.
    Job *takeJob();
    // The same, but when nobody is in line, waits until the first writer comes or the time is
    // up; null when that writer comes alone, or nobody came.
    Job *takeJob(std::chrono::steady_clock::time_point until);
    // For the holder, once it has let go of the turn: wakes the writers of the jobs it took.
    void endJobs(const std::vector<Job *> &jobs);
    // The job has run (or will not run): the next writer of its lane joins the line, but not
    // before opensAt. Nothing when the job has done so already.
    void jobRan(Job &job, std::chrono::steady_clock::time_point opensAt = {});
    // Gives the turn to the first writer in line, or frees it.
    void leave();
    // The writers waiting now, in the line or in their lanes.
    int waiting() const;
    // The writers whose jobs the holder took and that have found so since: they wait for the
    // jobs' end and no longer for their deadlines.
    int waitingForTakenJobs() const;
    // Whether the holder waits in takeJob(until) for a writer to come.
    bool holderWaitsForCompany() const;
    // Runs on the thread of every writer that has just been given the turn, alone or to hold a
    // batch, before it writes: the last moment at which room can still be made for the write. It
    // must not ask for the turn; should it throw, the writer passes the turn on and fails with
    // its exception.
    void setBeforeWrite(std::function<void()> beforeWrite);
    // Whether the calling thread holds the turn.
    bool heldByThisThread() const;

private:
    // A batched writer brings a job; a writer alone none. Each waiter is told on a lock of its
    // own: a holder that wakes a batch's writers one after another, and the next holder that
    // wakes meanwhile, do not queue for the gate's lock behind one another.
    struct Waiter {
        Job *job = nullptr;
        std::thread::id thread = std::this_thread::get_id();
        // Under the gate's mutex: still in the line, not yet granted the turn nor taken; or
        // waiting in its lane for its place in the line; or taken, and it has found so.
        bool queued = false;
        bool inLane = false;
        bool foundTaken = false;
        std::mutex mutex;
        std::condition_variable answer;
        // Under the waiter's own mutex.
        bool granted = false;
        bool ended = false;
        // Its lane changed: it looks again when it may join the line.
        bool nudged = false;
    };

    // A lane's place in the line. Under the gate's mutex.
    struct LaneState {
        // The lane's job in the line or under way.
        Job *current = nullptr;
        // Its writers waiting for the place, in the order they came.
        std::deque<Waiter *> waiting;
        std::chrono::steady_clock::time_point opensAt;
    };

    // Queues the waiter, or has it wait in its lane, and waits until its turn came or its job was
    // taken and ended; false when the deadline passed first (it is out of the line then).
    bool wait(std::unique_lock<std::mutex> &lock, Waiter &self, std::chrono::steady_clock::time_point deadline);
    // Gives the waiter the turn when nobody holds it or waits, else queues it; true when it has
    // the turn. Under the gate's mutex.
    bool admit(Waiter &waiter);
    // Lets the first writer waiting in the lane join the line when the lane is free and open,
    // else tells it to look again; forgets a lane with nobody in it. Under the gate's mutex.
    void moveLaneOn(Lane lane);
    // Hands the turn to the first in line, under the gate's mutex.
    void grantFirst();
    // Takes the first in line's job, under the gate's mutex.
    Job *takeFirstJob();
    // Sets one of the waiter's answers and wakes it; the waiter lives until its mutex is let go.
    static void tell(Waiter &waiter, bool Waiter::*answer);

    using BeforeWrite = std::shared_ptr<const std::function<void()>>;
    // Runs it for the writer that has just been given the turn, without the gate's mutex.
    void runBeforeWrite(std::unique_lock<std::mutex> &lock, const BeforeWrite &beforeWrite);

    mutable std::mutex m_mutex;
    std::deque<Waiter *> m_queue;
    // The waiters whose jobs the holder took and has not ended yet, by job.
    std::unordered_map<Job *, Waiter *> m_taken;
    std::unordered_map<Lane, LaneState> m_lanes;
    // The holder waits on it for a writer to come; under the gate's mutex.
    std::condition_variable m_arrival;
    bool m_holderWaitsForCompany = false;
    bool m_turnTaken = false;
    std::thread::id m_holder;
    // Under the gate's mutex; run without it.
    BeforeWrite m_beforeWrite;
};

} // namespace db
