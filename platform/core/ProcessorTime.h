#pragma once

#include <chrono>

// The processor time that the calling thread has taken so far: the work it has done, which a
// busy machine's wait for a processor does not lengthen, unlike the wall clock.
std::chrono::nanoseconds ThreadProcessorTime();
