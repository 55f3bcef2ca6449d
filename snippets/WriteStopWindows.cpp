// Windows's writer does not wait for streams: a request is only remembered.
#include "WriteStop.h"

namespace quorvex {

WriteStop::WriteStop() = default;
WriteStop::~WriteStop() = default;

void WriteStop::EndWaiting() noexcept { Raise(kWaitingEnded); }

void WriteStop::Abandon() noexcept { Raise(kAbandoned); }

void WriteStop::Raise(int level) noexcept
{
    int before = level_.load();
    while (before < level && !level_.compare_exchange_weak(before, level)) {
    }
}

}  // namespace quorvex
