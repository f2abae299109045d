#pragma once

#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

/// A small HTTP server on 127.0.0.1 at a free port, for tests of web requests. It answers each
/// path with a canned reply, one connection at a time, and stops when it dies. Every wait in it is
/// bounded and ends early when the server stops.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;         ///< wait this long before answering
        std::size_t endless = 0; ///< > 0: announce and stream this many bytes of 'x' instead of `body`
    };

    LocalHttpServer()
    {
        listener_ = Loopback::listen(8, port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer()
    {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// Answers `path` with `reply` from now on; other paths get 404.
    void route(const std::string& path, Reply reply)
    {
        const std::lock_guard lock(mutex_);
        routes_[path] = std::move(reply);
    }
    [[nodiscard]] std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// How many requests arrived.
    [[nodiscard]] int requests() const { return requests_; }

    /// An address on 127.0.0.1 where nothing listens: connecting is refused.
    static std::string refusedUrl()
    {
        return "http://127.0.0.1:" + std::to_string(Loopback::freePort()) + "/";
    }

private:
    void serve()
    {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) {
                answer(client);
                ::close(client);
            }
        }
    }

    void answer(int client)
    {
        std::string request;
        char buffer[1024];
        for (int turn = 0; turn < 100 && request.find("\r\n\r\n") == std::string::npos && !stopping_;
             ++turn) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        const std::size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        Reply reply{404, "not found"};
        {
            const std::lock_guard lock(mutex_);
            if (auto found = routes_.find(path); found != routes_.end()) {
                reply = found->second;
            }
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while (!stopping_ && std::chrono::steady_clock::now() < until && !peerClosed(client)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::size_t length = reply.endless ? reply.endless : reply.body.size();
        send(client, "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\nContent-Length: " +
                         std::to_string(length) + "\r\nConnection: close\r\n\r\n");
        if (!reply.endless) {
            send(client, reply.body);
            return;
        }
        const std::string chunk(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < reply.endless && !stopping_; sent += chunk.size()) {
            if (!send(client, chunk)) {
                return; // the client gave up
            }
        }
    }

    static bool peerClosed(int client)
    {
        pollfd hangup{client, POLLIN, 0};
        char byte;
        return ::poll(&hangup, 1, 0) > 0 && ::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    static bool send(int client, const std::string& data)
    {
        return ::send(client, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> requests_ = 0;
    std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::thread thread_;
};
