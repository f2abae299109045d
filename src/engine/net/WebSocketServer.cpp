/*
 * Runs a WebSocket server on one libwebsockets context and hands its traffic to the game as
 * signals. Library callbacks find a connection by the number kept in its session, update its entry
 * in the map and queue events; `poll` services the library and then raises them. `send` and
 * `close` only change the entry and ask for a writeable callback, where data and close frames go
 * out. An entry lives from the completed handshake until the library reports the connection
 * closed.
 */
#include "engine/net/WebSocketServer.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

/// The longest close reason a close frame carries (125 bytes less the code).
constexpr std::size_t maxReasonBytes = 123;
/// Connections past the cap that are still let in to be told why they are closed.
constexpr int refusalsTold = 64;
/// Messages written to one connection in one writeable turn, at most, so one cannot starve the rest.
constexpr int maxWritesPerTurn = 16;

/// What lws keeps for each connection: only our id, so a callback never holds a pointer of ours.
struct Session {
    WebSocketServer::ConnectionId id;
};

/// Why listening as `options` asks would fail, when that shows beforehand: a port out of range, an
/// address taken, a missing certificate; empty otherwise.
std::string startProblem(const WebSocketServer::Options& options, bool tls)
{
    if (options.port < 0 || options.port > 65535) {
        return "no such port";
    }
    // Checked before the bind, so with TLS on an unreadable file is reported even if the address
    // is taken as well.
    if (tls && (::access(options.certificate.c_str(), R_OK) != 0 ||
                ::access(options.privateKey.c_str(), R_OK) != 0)) {
        return "cannot read the certificate or its key";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    const std::string host = options.bindAddress.empty() ? "0.0.0.0" : options.bindAddress;
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return {}; // an interface's name: the library finds it
    }
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) {
        return {};
    }
    // Address reuse keeps connections lingering from an earlier run from making the port look
    // taken.
    const int yes = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    std::string problem;
    if (::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Turned into text before the socket is closed, since that call may overwrite `errno`.
        problem = std::strerror(errno);
    }
    ::close(probe);
    return problem;
}

// A control frame carries at most 125 bytes and the status code takes two, so a reason of 200
// bytes is cut to its first 123.
std::string truncatedReason(std::string_view reason)
{
    return std::string(reason.substr(0, maxReasonBytes));
}

} // namespace

struct WebSocketServer::Impl {
    struct Connection {
        lws* wsi = nullptr;
        bool opened = false; ///< `opened` was raised (a refused Origin never is)
        // Once set, incoming messages are dropped and `send` refuses new ones; what is already
        // queued still goes out before the close frame.
        bool closing = false;
        // Picks the close code: policy violation when true, normal when false. The refusals in
        // `established` rely on the default.
        bool policy = true;
        std::string reason;     ///< ours, sent with the close
        std::string peerReason; ///< the peer's, from its close frame
        bool peerClosed = false;
        std::deque<std::vector<std::uint8_t>> queue; ///< each with LWS_PRE bytes of room in front
        // Payload bytes in `queue`, without the LWS_PRE room. It must change together with the
        // queue, as `send` checks its cap against it.
        std::size_t queuedBytes = 0;
        std::vector<std::uint8_t> message; ///< the message being assembled from its fragments
        bool assembling = false;
        double tokens = 0; ///< messages allowed now, refilled at the sustained rate
        Clock::time_point refilled;
    };
    // What a callback saw, kept for the next poll. `text` is the origin for Opened and the reason
    // for Closed; `bytes` is filled for Received only.
    struct Event {
        enum class Kind { Opened, Received, Closed } kind;
        ConnectionId id;
        std::string text;
        std::vector<std::uint8_t> bytes;
    };

    Options options;
    lws_context* context = nullptr;
    lws_vhost* vhost = nullptr;
    int port = 0;
    lws_protocols protocols[2] = {};
    std::unordered_map<ConnectionId, Connection> connections;
    // Counts up from 1 and is not reused, so an id the game kept after a connection closed does
    // not reach a newer one.
    ConnectionId nextId = 1;
    std::vector<Event> events;
    bool destroying = false;
    lws_sorted_usec_list_t wake{};

    static int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t length);

    // Counts by walking the map, so refused connections waiting for their close are left out. One
    // the game has closed still counts until the library reports it gone.
    [[nodiscard]] std::size_t opened() const
    {
        return static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(),
                                                      [](const auto& entry) { return entry.second.opened; }));
    }

    Connection* find(ConnectionId id)
    {
        const auto found = connections.find(id);
        return found == connections.end() ? nullptr : &found->second;
    }

    [[nodiscard]] bool originAllowed(const std::string& origin) const
    {
        // An empty list allows every origin, and so does a missing header, as with desktop clients
        // that send none. Otherwise the whole string must match an entry exactly.
        return origin.empty() || options.allowedOrigins.empty() ||
               std::find(options.allowedOrigins.begin(), options.allowedOrigins.end(), origin) !=
                   options.allowedOrigins.end();
    }

    /// Inside a callback: tells the peer why and has lws close the connection (the caller returns -1).
    static int closeNow(lws* wsi, Connection& connection, std::string_view reason, bool policy)
    {
        connection.closing = true;
        connection.reason = truncatedReason(reason);
        lws_close_reason(wsi, policy ? LWS_CLOSE_STATUS_POLICY_VIOLATION : LWS_CLOSE_STATUS_NORMAL,
                         reinterpret_cast<unsigned char*>(connection.reason.data()),
                         connection.reason.size());
        return -1;
    }

    /// Takes one message off the connection's allowance; false once the rate is over the cap.
    bool takeToken(Connection& connection) const
    {
        const Clock::time_point now = Clock::now();
        // At least 1, or a rate below one a second could never gather a whole token.
        const double burst = std::max(options.maxMessagesPerSecond, 1.0);
        const double seconds = std::chrono::duration<double>(now - connection.refilled).count();
        // At a rate of 20, an empty allowance holds 2 tokens after 0.1 s and is full at 20 after
        // one second, so a quiet connection may send 20 messages at once but save up no more.
        connection.tokens = std::min(burst, connection.tokens + seconds * options.maxMessagesPerSecond);
        connection.refilled = now;
        if (connection.tokens < 1) {
            return false;
        }
        connection.tokens -= 1;
        return true;
    }

    static std::string header(lws* wsi, lws_token_indexes token)
    {
        const int length = lws_hdr_total_length(wsi, token);
        if (length <= 0) {
            return {};
        }
        // The copy writes a terminating zero, so the buffer has one byte more than the header; the
        // resize below takes it off again.
        std::string value(static_cast<std::size_t>(length) + 1, '\0');
        const int copied = lws_hdr_copy(wsi, value.data(), length + 1, token);
        value.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        return value;
    }

    int established(lws* wsi, Session& session)
    {
        const ConnectionId id = nextId++;
        session.id = id;
        Connection& connection = connections[id];
        connection.wsi = wsi;
        // Starts with a full allowance, so a client may send a burst right after connecting.
        connection.tokens = std::max(options.maxMessagesPerSecond, 1.0);
        connection.refilled = Clock::now();
        std::string origin = header(wsi, WSI_TOKEN_ORIGIN);
        // The new entry is already in the map but not yet `opened`, so it does not count itself:
        // with a cap of 2, the third connection sees 2 and is refused.
        if (opened() >= static_cast<std::size_t>(options.maxConnections)) {
            connection.closing = true;
            connection.reason = "server full";
            // The handshake is just done, so the refusal waits for the writeable callback, which
            // finds an empty queue and sends the close frame with the reason.
            lws_callback_on_writable(wsi);
            return 0;
        }
        if (!originAllowed(origin)) {
            // Accepted only to tell the browser why; never opened to the game.
            Log::info("websocket server: refused a connection from origin " + Log::excerpt(origin));
            connection.closing = true;
            connection.reason = "origin not allowed";
            lws_callback_on_writable(wsi);
            return 0;
        }
        connection.opened = true;
        events.push_back({Event::Kind::Opened, id, std::move(origin), {}});
        return 0;
    }

    int receive(lws* wsi, ConnectionId id, Connection& connection, const std::uint8_t* data,
                std::size_t length)
    {
        if (connection.closing) {
            return 0; // the close is on its way; what comes meanwhile is dropped
        }
        if (!connection.assembling) {
            connection.assembling = true;
            connection.message.clear();
            // Charged once per message, at its first fragment, so splitting a message up costs
            // nothing extra.
            if (!takeToken(connection)) {
                return closeNow(wsi, connection, "too many messages", true);
            }
        }
        if (!lws_frame_is_binary(wsi)) {
            return closeNow(wsi, connection, "binary messages only", true);
        }
        // Checked before copying, so the buffer holds at most `maxMessageBytes`. A message of
        // exactly that size passes.
        if (connection.message.size() + length > options.maxMessageBytes) {
            return closeNow(wsi, connection, "message too large", true);
        }
        connection.message.insert(connection.message.end(), data, data + length);
        // Both tests are needed: a final frame can arrive over several callbacks, and a message
        // can span several frames. Only the last piece of the last frame ends it.
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
            connection.assembling = false;
            events.push_back({Event::Kind::Received, id, {}, std::move(connection.message)});
            connection.message = {};
        }
        return 0;
    }

    int writeable(lws* wsi, Connection& connection)
    {
        // Several a turn while the socket takes them: a room may queue more than one per frame.
        for (int written = 0; !connection.queue.empty() && written < maxWritesPerTurn; ++written) {
            // The callback promises room for the first write only; later ones stop when the socket
            // is full and wait for the next turn.
            if (written > 0 && lws_send_pipe_choked(wsi)) {
                break;
            }
            std::vector<std::uint8_t>& front = connection.queue.front();
            // The stored buffer starts with LWS_PRE spare bytes for the frame header, so the
            // payload size is what remains.
            const std::size_t size = front.size() - LWS_PRE;
            const int sent = lws_write(wsi, front.data() + LWS_PRE, size, LWS_WRITE_BINARY);
            connection.queuedBytes -= size;
            connection.queue.pop_front();
            if (sent < static_cast<int>(size)) {
                // A reason set by an earlier `close` is kept, so the game hears its own reason
                // even if the last messages fail to go out.
                if (connection.reason.empty()) {
                    connection.reason = "connection lost";
                }
                return -1;
            }
        }
        // Comes before the closing check, so messages queued before `close` are sent first, over
        // several turns if need be.
        if (!connection.queue.empty()) {
            lws_callback_on_writable(wsi);
            return 0;
        }
        if (connection.closing) {
            lws_close_reason(
                wsi, connection.policy ? LWS_CLOSE_STATUS_POLICY_VIOLATION : LWS_CLOSE_STATUS_NORMAL,
                reinterpret_cast<unsigned char*>(connection.reason.data()), connection.reason.size());
            return -1;
        }
        return 0;
    }

    // The only place that removes an entry, so a connection's `wsi` may be used as long as `find`
    // returns it.
    void closedConnection(ConnectionId id)
    {
        const auto found = connections.find(id);
        if (found == connections.end()) {
            return;
        }
        Connection& connection = found->second;
        // A connection the game never heard of ends without a signal, and so does every one that
        // the destructor closes.
        if (connection.opened && !destroying) {
            // Our own reason comes first, then the peer's text, then the bare fact that the peer
            // sent a close frame. With none of these the connection simply broke off.
            std::string reason = !connection.reason.empty()       ? connection.reason
                                 : !connection.peerReason.empty() ? connection.peerReason
                                 : connection.peerClosed          ? std::string("closed by the peer")
                                                                  : std::string("connection lost");
            events.push_back({Event::Kind::Closed, id, std::move(reason), {}});
        }
        connections.erase(found);
    }
};

int WebSocketServer::Impl::callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                    std::size_t length)
{
    auto* impl = static_cast<Impl*>(lws_context_user(lws_get_context(wsi)));
    auto* session = static_cast<Session*>(user);
    switch (reason) {
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
        // Past the cap a few more are let in only to be told "server full"; past those, dropped.
        return static_cast<int>(impl->connections.size()) >= impl->options.maxConnections + refusalsTold ? 1
                                                                                                         : 0;
    case LWS_CALLBACK_ESTABLISHED:
        return impl->established(wsi, *session);
    case LWS_CALLBACK_RECEIVE: {
        Connection* connection = impl->find(session->id);
        if (connection == nullptr) {
            return -1;
        }
        return impl->receive(wsi, session->id, *connection, static_cast<const std::uint8_t*>(in), length);
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        Connection* connection = impl->find(session->id);
        if (connection == nullptr) {
            return -1;
        }
        return impl->writeable(wsi, *connection);
    }
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        if (Connection* connection = impl->find(session->id)) {
            connection->peerClosed = true;
            // The payload begins with the two-byte close code, so only a longer one holds a
            // reason: 7 bytes give 5 characters.
            if (length > 2) {
                connection->peerReason =
                    truncatedReason(std::string_view(static_cast<const char*>(in) + 2, length - 2));
            }
        }
        return 0;
    case LWS_CALLBACK_CLOSED:
        impl->closedConnection(session->id);
        return 0;
    default:
        return lws_callback_http_dummy(wsi, reason, user, in, length);
    }
}

WebSocketServer::WebSocketServer(Options options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    // Moved into the heap object first, because the library is given pointers to these strings and
    // to `protocols` below.
    impl.options = std::move(options);
    impl.protocols[0].name = "stickfight";
    impl.protocols[0].callback = &Impl::callback;
    // Has the library allocate a `Session` for each connection and pass it to the callback as
    // `user`.
    impl.protocols[0].per_session_data_size = sizeof(Session);
    impl.protocols[0].rx_buffer_size = 0;

    lws_set_log_level(LLL_ERR, [](int, const char* line) {
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        Log::warning("websockets: " + std::string(text));
    });

    lws_context_creation_info info{};
    info.port = impl.options.port;
    // A null interface means all of them, which is also what the wildcard address asks for.
    info.iface = impl.options.bindAddress.empty() || impl.options.bindAddress == "0.0.0.0"
                     ? nullptr
                     : impl.options.bindAddress.c_str();
    info.protocols = impl.protocols;
    info.user = &impl;
    info.gid = -1;
    info.uid = -1;
    // A failed bind must fail the start instead of leaving a context that does not listen. IPv6 is
    // off, in line with the IPv4 probe in `startProblem`.
    info.options = LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND | LWS_SERVER_OPTION_DISABLE_IPV6;
    // TLS needs both files, so it is on only when both paths are given.
    const bool tls = !impl.options.certificate.empty() && !impl.options.privateKey.empty();
    if (tls) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.ssl_cert_filepath = impl.options.certificate.c_str();
        info.ssl_private_key_filepath = impl.options.privateKey.c_str();
    }
    // The library loses memory when it fails to start, so what is known to fail is not tried.
    const std::string problem = startProblem(impl.options, tls);
    impl.context = problem.empty() ? lws_create_context(&info) : nullptr;
    if (impl.context != nullptr) {
        impl.vhost = lws_get_vhost_by_name(impl.context, "default");
        // Asked back from the library, because with port 0 the system picks a free one and
        // `port()` must report that.
        impl.port = impl.vhost != nullptr ? lws_get_vhost_listen_port(impl.vhost) : 0;
    }
    if (impl.context == nullptr || impl.port <= 0) {
        Log::error("websocket server: cannot listen on " + impl.options.bindAddress + ":" +
                   std::to_string(impl.options.port) + (tls ? " (wss)" : "") +
                   (problem.empty() ? std::string() : " (" + problem + ")"));
        // A context without a listening port is no use, and clearing the pointer is what makes
        // `listening()` false and `poll` skip the library.
        if (impl.context != nullptr) {
            lws_context_destroy(impl.context);
            impl.context = nullptr;
        }
        impl.port = 0;
    }
}

WebSocketServer::~WebSocketServer()
{
    if (impl_->context != nullptr) {
        // Set first, because destroying the context runs the closed callback for live connections.
        // `impl_` is still whole at that point, so those callbacks may use it.
        impl_->destroying = true;
        lws_context_destroy(impl_->context);
    }
}

bool WebSocketServer::listening() const
{
    return impl_->context != nullptr;
}

int WebSocketServer::port() const
{
    return impl_->port;
}

void WebSocketServer::poll(int timeoutMs)
{
    Impl& impl = *impl_;
    if (impl.context != nullptr) {
        if (timeoutMs > 0) {
            // lws waits until its next timer (up to days), so a timer of ours bounds the wait.
            lws_sul_schedule(
                impl.context, 0, &impl.wake, [](lws_sorted_usec_list_t*) {},
                static_cast<lws_usec_t>(timeoutMs) * LWS_US_PER_MS);
            lws_service(impl.context, 0);
            // The service call may return early because of traffic, and a timer left pending would
            // then cut a later wait short.
            lws_sul_cancel(&impl.wake);
        }
        // Then whatever else is ready, without waiting.
        lws_service(impl.context, -1);
    }
    std::vector<Impl::Event> events;
    // Handlers may call back into the server, so the loop walks a batch of its own and anything
    // queued meanwhile waits for the next poll. The span given to `received` is valid only during
    // the handler.
    events.swap(impl.events);
    for (Impl::Event& event : events) {
        switch (event.kind) {
        case Impl::Event::Kind::Opened:
            opened.raise(event.id, event.text);
            break;
        case Impl::Event::Kind::Received:
            received.raise(event.id, std::span<const std::uint8_t>(event.bytes));
            break;
        case Impl::Event::Kind::Closed:
            closed.raise(event.id, event.text);
            break;
        }
    }
}

bool WebSocketServer::send(ConnectionId id, std::span<const std::uint8_t> bytes)
{
    Impl::Connection* connection = impl_->find(id);
    // With a cap of 1000 and 900 bytes waiting, 100 more are accepted and 101 are not. False
    // leaves the connection open; what to do with a slow reader is up to the caller.
    if (connection == nullptr || connection->closing ||
        connection->queuedBytes + bytes.size() > impl_->options.maxQueuedBytes) {
        return false;
    }
    // Copied with room for the frame header in front, so the caller's buffer is free on return.
    // True means queued, not sent.
    std::vector<std::uint8_t> message(LWS_PRE + bytes.size());
    std::copy(bytes.begin(), bytes.end(), message.begin() + LWS_PRE);
    connection->queue.push_back(std::move(message));
    connection->queuedBytes += bytes.size();
    lws_callback_on_writable(connection->wsi);
    return true;
}

void WebSocketServer::close(ConnectionId id, std::string_view reason, bool policy)
{
    Impl::Connection* connection = impl_->find(id);
    // The first close wins, so a second call changes neither the reason nor the code.
    if (connection == nullptr || connection->closing) {
        return;
    }
    connection->closing = true;
    connection->policy = policy;
    connection->reason = truncatedReason(reason);
    // Nothing is closed here. The writeable callback empties the queue and sends the close frame,
    // and `closed` follows from a poll once the library reports the end.
    lws_callback_on_writable(connection->wsi);
}

std::size_t WebSocketServer::connections() const
{
    return impl_->opened();
}
