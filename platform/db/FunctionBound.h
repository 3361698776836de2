#pragma once

#include <cstddef>

struct sqlite3_context;

namespace db {

class Connection;

// The bounds of the statement that calls one of the server's SQL functions, looked at inside the
// function's own loops. The engine's progress handler looks at a statement's bounds of time (its
// own, and the write turn's) only between the engine's steps, and one call of a function is one
// step however long it runs: like() of a long pattern over a long value ran for 40 s in one.
//
// A function whose work can grow faster than its input is registered with its Connection as its
// user data; it counts its work here and looks at the clock every so many units. Once a bound has
// passed, the call ends as the progress handler ends a step, interrupted: the statement fails
// with SQLITE_INTERRUPT and is refused with that bound's text (Statement.h), its writes undone.
class FunctionBound
{
public:
    explicit FunctionBound(sqlite3_context *context);

    // Counts units of the call's work (a comparison, a byte looked at); true once a bound of
    // the statement has passed, with the call ended as interrupted: the function then returns
    // without setting a result.
    bool passed(std::size_t units = 1)
    {
        if (m_untilLook > units) {
            m_untilLook -= units;
            return false;
        }
        return look();
    }

    // Looks at the bounds at once, as passed() does once it has counted enough.
    bool passedNow() { return look(); }

private:
    // Some tens of microseconds of a function's work between two looks at the clock, which takes
    // some tens of nanoseconds.
    static constexpr std::size_t UnitsBetweenLooks = std::size_t(1) << 14;

    bool look();

    sqlite3_context *m_context;
    Connection *m_connection;
    std::size_t m_untilLook = UnitsBetweenLooks;
};

} // namespace db
