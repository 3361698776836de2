#pragma once

#include <memory>

class QSocketNotifier;

// While alive, SIGTERM and SIGINT end the application's event loop (QCoreApplication::quit).
// A signal that comes before the loop runs ends it as soon as it starts. One instance at a time.
class QuitOnSignals
{
public:
    QuitOnSignals();
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
