#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

/// A TCP relay on 127.0.0.1 in front of a local port, for network tests: it delays what it carries
/// by a one-way delay plus a random jitter (order kept, as TCP keeps it), cuts every connection on
/// demand and counts the bytes. The relay runs on a thread of its own with plain sockets; every wait
/// in it is bounded and ends when the proxy goes.
///
/// A round trip through it takes at least twice `delayMs`, and up to twice `delayMs + jitterMs`.
class LatencyProxy {
public:
    struct Options {
        int delayMs = 0;        ///< real milliseconds added to each direction
        int jitterMs = 0;       ///< up to this many more, drawn for each chunk
        std::uint32_t seed = 1; ///< of the jitter's draws
    };

    /// Listens at once on a free port of 127.0.0.1, relaying to 127.0.0.1:`targetPort`.
    LatencyProxy(int targetPort, Options options);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    /// The port to connect to instead of the target's.
    [[nodiscard]] int port() const { return port_; }
    /// Closes every connection it relays now, both ends, dropping what it still holds; new ones are
    /// relayed as before.
    void cutAll();
    /// While held, nothing is forwarded either way (a stalled link); let go, what waited flows on.
    void hold(bool held);
    /// Connections accepted so far.
    [[nodiscard]] int accepted() const { return accepted_; }
    /// Bytes delivered towards the target and back so far.
    [[nodiscard]] std::uint64_t bytesUp() const { return bytesUp_; }
    [[nodiscard]] std::uint64_t bytesDown() const { return bytesDown_; }

    /// The relay's state, shared with its thread (internal).
    struct Relay;

private:
    void run();

    int targetPort_;
    Options options_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1}; ///< a pipe that wakes the thread for a change
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> cut_ = false;
    std::atomic<bool> held_ = false;
    std::atomic<int> accepted_ = 0;
    std::atomic<std::uint64_t> bytesUp_ = 0;
    std::atomic<std::uint64_t> bytesDown_ = 0;
    std::thread thread_;
};
