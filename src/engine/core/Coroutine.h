#pragma once

// <coroutine>, or the same types from std::experimental where the standard library still keeps them
// there (emscripten's libc++ 13); the compiler then finds them there too.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
