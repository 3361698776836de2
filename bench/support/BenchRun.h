#pragma once

#include <functional>

// Runs a bench's body and answers its exit code. A bench never waits on a window: a box that a
// failure shows (no one closes it under the offscreen platform) is closed at once and its text
// kept; the bench then ends with that text, or what its body threw, on standard error and exit
// code 1, so that scripts/bench stops on it.
int RunBench(const std::function<int()> &body);
