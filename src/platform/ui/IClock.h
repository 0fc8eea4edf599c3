#pragma once

#include <QDateTime>

namespace alv {

// Wall time for dates written to the collection, and a monotonic count for timed
// waits, so a wait that starts just before midnight still ends on time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
    virtual qint64 ElapsedMs() const = 0; // monotonic, from an arbitrary start
    // Blocks for the given time without running the event loop.
    virtual void Sleep(qint64 ms) = 0;
};

} // namespace alv
