#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The HTTP server's threads, one for each connection being served. When all are busy, a new
// connection makes room for itself, and the newest waiting connection is served first: under
// a flood of slow connections a new one does not queue behind them. A connection goes to the
// thread that became idle last, whose database connections, caches and heap are warm: a client
// that connects again (after its connection's last request) does not wake a thread that must
// open its own.
class HttpConnectionThreads : public httplib::TaskQueue
{
public:
    // whenFull is called when a connection arrives while every thread is busy.
    HttpConnectionThreads(size_t threads, std::function<void()> whenFull);

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

private:
    struct Worker {
        std::condition_variable wake;
        bool called = false;
    };

    void work(Worker &self);

    std::function<void()> m_whenFull;
    std::vector<Worker> m_workers;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_waiting;
    // The idle threads, the one that became idle last at the back.
    std::vector<Worker *> m_idle;
    size_t m_busy = 0;
    bool m_stopping = false;
};
