#include "scene/Routine.h"

#include <exception>
#include <new>
#include <vector>

#include "time/Time.h"

namespace qb {

void Routine::promise_type::unhandled_exception() {
    std::terminate();
}

namespace {

// Free frames by size class (multiples of 64 bytes); larger frames go to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;

// The pool gives its frames back when the program ends, so leak checkers see none.
struct FramePool {
    std::vector<void*> lists[kClasses];
    ~FramePool() {
        for (auto& list : lists)
            for (void* frame : list)
                ::operator delete(frame);
    }
};

std::vector<void*>& FreeFrames(std::size_t cls) {
    static FramePool pool;
    std::vector<void*>& list = pool.lists[cls];
    if (list.capacity() == 0) list.reserve(64);  // frames come back without the list growing
    return list;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kClass - 1) / kClass;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t cls = ClassOf(size);
    if (cls >= kClasses) return ::operator new(size);
    auto& list = FreeFrames(cls);
    if (list.empty()) return ::operator new(cls* kClass);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

// Kept for the next routine of its size; the list keeps its capacity, so after warm-up this does not allocate.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t cls = ClassOf(size);
    if (cls >= kClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrames(cls).push_back(frame);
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
