/*
 * Reads this thread's CPU clock and turns its timespec into nanoseconds.
 */
#include "platform/core/ProcessorTime.h"

#include <time.h>

std::chrono::nanoseconds ThreadProcessorTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
