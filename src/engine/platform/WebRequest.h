#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

/// One GET of a web address as text. The transfer runs on a worker thread of its own, so the frame
/// loop never waits on the network; its outcome is read on the main thread once `isDone()`. A routine
/// waits for it frame by frame:
///
///     WebRequest request(url);
///     while (!request.isDone()) {
///         co_await WaitForNextFrame{};
///     }
///
/// Only http and https are fetched (redirects too); TLS certificates are verified. A transfer that
/// cannot connect in time, runs past its total time or sends more than the size cap fails with an
/// error text. Destroying a request that still runs (a scene left, the game quitting) cancels it and
/// returns within milliseconds.
class WebRequest {
public:
    struct Limits {
        long connectTimeoutMs = 10'000;     ///< real milliseconds to connect
        long totalTimeoutMs = 20'000;       ///< real milliseconds for the whole transfer
        std::size_t maxBytes = 1024 * 1024; ///< largest answer body accepted
    };

    /// Starts fetching `url` at once. An empty address fails at once, without a thread.
    explicit WebRequest(std::string url);
    WebRequest(std::string url, Limits limits);
    /// Cancels a running transfer and waits for its thread to leave.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    [[nodiscard]] const std::string& url() const { return url_; }
    /// Whether the transfer has finished, well or not; the getters below hold from then on.
    [[nodiscard]] bool isDone() const;
    /// A failed connection, a time-out, an answer past the size cap, or an HTTP status of 400 or more.
    [[nodiscard]] bool failed() const;
    /// The HTTP status of the answer; 0 when none arrived.
    [[nodiscard]] long status() const;
    /// What went wrong, for a log line; empty when nothing did.
    [[nodiscard]] const std::string& error() const;
    /// The answer's body as received (an error page too); empty when none arrived.
    [[nodiscard]] const std::string& text() const;

    /// The state shared with the worker thread (internal).
    struct Transfer;

private:
    std::string url_;
    std::shared_ptr<Transfer> transfer_;
    std::thread worker_;
};
