#pragma once

#include "tests/server/support/ServerProcess.h"

#include <gtest/gtest.h>

// Whether this build runs under the address sanitizer. Its programs' resident size then says
// nothing of what they hold: freed memory waits in the sanitizer's quarantine, and every
// allocation carries shadow memory and guard zones.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitized = true;
#else
inline constexpr bool AddressSanitized = false;
#endif
#else
inline constexpr bool AddressSanitized = false;
#endif

// How far a running server's resident memory has grown since this was made: at its peak (VmHWM)
// and now (VmRSS), over what it held then.
class ResidentMemoryGrowth
{
public:
    // Counts the server's peak anew from now.
    explicit ResidentMemoryGrowth(const ServerProcess &server)
        : m_server(server), m_peakReset(server.resetPeakMemory()), m_before(server.statusBytes("VmRSS:"))
    {
    }

    // Whether the system let the peak be counted anew and the figures be read.
    bool isCounted() const { return m_peakReset && m_before > 0; }
    qint64 peak() const { return m_server.statusBytes("VmHWM:") - m_before; }
    qint64 now() const { return m_server.statusBytes("VmRSS:") - m_before; }

private:
    const ServerProcess &m_server;
    bool m_peakReset;
    qint64 m_before;
};

// Expects resident bytes (a growth, a peak) of the server under one of its bounds. Under the
// address sanitizer the check is skipped, saying why, and the test's other checks still run.
inline void ExpectResidentBytesUnder(qint64 bytes, qint64 bound)
{
    if (AddressSanitized)
        GTEST_SKIP() << "Resident memory is not checked under the address sanitizer: its quarantine and shadow "
                        "memory make the process's size say nothing of the server's bound ("
                     << bytes / (1024 * 1024) << " MiB against " << bound / (1024 * 1024) << " MiB).";
    EXPECT_LT(bytes, bound) << "resident memory past its bound: " << bytes / (1024 * 1024) << " MiB against "
                            << bound / (1024 * 1024) << " MiB";
}
