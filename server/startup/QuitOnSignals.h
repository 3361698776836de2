#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// While alive, SIGTERM and SIGINT run onSignal on the window thread, from whichever event loop
// runs then (a modal window's too). A signal that comes while no loop runs is handled as soon
// as one starts. One instance at a time.
class QuitOnSignals
{
public:
    explicit QuitOnSignals(std::function<void()> onSignal);
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
