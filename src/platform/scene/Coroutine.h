#pragma once

// The coroutine types routines are built on. Standard libraries that predate C++20's <coroutine> (libc++ 14, which
// the browser build's compiler ships) have the same types in <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qb::coro
#else
#include <experimental/coroutine>
namespace qb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qb::coro
#endif
