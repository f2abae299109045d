#pragma once

#include <chrono>
#include <thread>

/// Calls `poll` until `done()` holds or `seconds` of real time have gone by, whichever is first;
/// whether `done()` held. For tests of real sockets: the bound only keeps a broken test from hanging.
template <class Done, class Poll> bool pollUntil(Done done, Poll poll, double seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
