#include "Routine.h"

#include <exception>

#include "Time.h"

namespace qb {

void Routine::promise_type::unhandled_exception() {
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// A routine that was made but never started is simply dropped.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
long CurrentFrame() {
    return Time::frameCount;
}
double ScaledNow() {
    return Time::time;
}
double UnscaledNow() {
    return Time::unscaledTime;
}
}  // namespace detail

}  // namespace qb
