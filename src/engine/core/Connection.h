#pragma once

#include <cstdint>
#include <memory>
#include <utility>

/// One handler connected to a `Signal`: when the connection is destroyed, assigned over or
/// disconnected, the handler leaves the signal, so a subscriber keeps it as a member and is never
/// called after it is gone. Move-only; an empty one (default-made, moved from, released) does nothing.
/// Harmless after its signal is gone.
///
/// Several connections may name one handler (a signal connects an equal receiver and operation only
/// once): the first of them to end takes the handler off.
class [[nodiscard]] Connection {
public:
    /// The signal side of a connection; made by the signal, which numbers its handlers from 1.
    class Source {
    public:
        Source() = default;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        virtual ~Source() = default;
        /// Takes handler `id` off; nothing happens if it is gone already.
        virtual void disconnect(std::uint64_t id) = 0;
        /// Whether handler `id` is still connected.
        [[nodiscard]] virtual bool connected(std::uint64_t id) const = 0;
    };

    Connection() = default;
    Connection(std::weak_ptr<Source> source, std::uint64_t id) : source_(std::move(source)), id_(id) {}
    Connection(Connection&& other) noexcept
        : source_(std::move(other.source_)), id_(std::exchange(other.id_, 0))
    {
    }
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            disconnect();
            source_ = std::move(other.source_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    /// Takes the handler off its signal now; afterwards the connection is empty.
    void disconnect()
    {
        if (const auto source = source_.lock()) {
            source->disconnect(id_);
        }
        release();
    }

    /// Leaves the handler connected for as long as its signal lives and empties this object (what
    /// `Signal::attach` does).
    void release()
    {
        source_.reset();
        id_ = 0;
    }

    /// Whether the handler is still connected to a live signal.
    [[nodiscard]] bool connected() const
    {
        const auto source = source_.lock();
        return source && source->connected(id_);
    }

private:
    std::weak_ptr<Source> source_;
    std::uint64_t id_ = 0;
};
