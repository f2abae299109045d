/*
 * Runs one client connection to a WebSocket server behind two builds of the same private struct,
 * one on the browser's socket and one on libwebsockets. Construction parses the address and starts
 * connecting; network callbacks then change the state at once but only queue events. `poll`
 * services the network, checks the connect deadline and raises the queued events as signals, so
 * handlers run on the caller's stack. Desktop clients share one library context, and a callback
 * finds its client by looking a number up in the shared table.
 */
#include "engine/net/WebSocketClient.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/websocket.h>
#else
#include <libwebsockets.h>

#include <cstring>
#include <unordered_map>
#endif

namespace {

using Clock = std::chrono::steady_clock;

/// The parts of a ws:// or wss:// address; `valid` false for anything else.
struct Address {
    bool valid = false;
    bool secure = false;
    std::string host;
    int port = 0;
    // Stays "/" when the URL has no slash after the host, since a request needs a path.
    std::string path = "/";
};

Address parseAddress(const std::string& url)
{
    Address address;
    std::string_view rest(url);
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
    } else if (rest.starts_with("wss://")) {
        rest.remove_prefix(6);
        address.secure = true;
    } else {
        return address;
    }
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        address.path = std::string(rest.substr(slash));
    }
    address.port = address.secure ? 443 : 80;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        if (digits.empty() || digits.size() > 5) {
            return address;
        }
        int port = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return address;
            }
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) {
            return address;
        }
        address.port = port;
        authority = authority.substr(0, colon);
    }
    // User names (`user@host`) and bracketed IPv6 addresses are not supported, so they make the
    // address invalid instead of reaching the resolver.
    if (authority.empty() || authority.find_first_of(" @[]") != std::string_view::npos) {
        return address;
    }
    address.host = std::string(authority);
    address.valid = true;
    return address;
}

} // namespace

// Lives on the heap behind `impl_`, so its address stays the same while callbacks and the shared
// table hold raw pointers to it.
struct WebSocketClient::Impl {
    // Something that happened since the last poll. `bytes` is filled for Received only and
    // `reason` for Closed only.
    struct Event {
        enum class Kind { Opened, Received, Closed } kind;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    };

    std::string url;
    Options options;
    Address address;
    State state = State::Connecting;
    std::string reason;
    // On the steady clock, so a change of the system time neither shortens nor stretches the wait.
    Clock::time_point deadline;
    std::vector<Event> events;
    std::vector<std::uint8_t> message; ///< the message being assembled from its fragments
    bool assembling = false;

    // Names the server in messages. An address that did not parse has no host, so the URL as given
    // stands in.
    [[nodiscard]] std::string where() const
    {
        return address.valid ? address.host + ":" + std::to_string(address.port) : url;
    }

    /// The connection ended other than by `close()`: Closed now, `closed` at the next poll.
    void end(std::string why)
    {
        // The first reason wins. Several callbacks can report the same ending, and this check
        // keeps them from replacing the reason or queueing a second Closed event.
        if (state == State::Closed) {
            return;
        }
        state = State::Closed;
        reason = std::move(why);
        events.push_back({Event::Kind::Closed, {}, reason});
    }

    void opened()
    {
        // A late success must not revive a connection that has already been closed, for instance
        // by the deadline.
        if (state == State::Connecting) {
            state = State::Open;
            events.push_back({Event::Kind::Opened, {}, {}});
        }
    }

    /// Adds a fragment to the message; false when the message grew past the cap.
    bool assemble(const std::uint8_t* data, std::size_t length, bool last)
    {
        // The old contents are cleared at the first fragment of a message, not at the end of the
        // last one, so a new message starts empty.
        if (!assembling) {
            assembling = true;
            message.clear();
        }
        // A message of exactly `maxMessageBytes` passes; one byte more fails before anything is
        // copied, so the buffer never grows past the cap.
        if (message.size() + length > options.maxMessageBytes) {
            return false;
        }
        message.insert(message.end(), data, data + length);
        if (last) {
            assembling = false;
            events.push_back({Event::Kind::Received, std::move(message), {}});
            // A moved-from vector has no promised contents, so it is reset to a known empty one.
            message = {};
        }
        return true;
    }

#ifdef __EMSCRIPTEN__
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    // Tells a connection that was never made from one that was lost, since the browser reports
    // both through the same close callback.
    bool everOpened = false;

    void start()
    {
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T made = emscripten_websocket_new(&attributes);
        if (made <= 0) {
            end("cannot reach " + where());
            return;
        }
        socket = made;
        // The browser raises these from its event loop between frames, on the main thread; they only queue.
        emscripten_websocket_set_onopen_callback(
            socket, this, [](int, const EmscriptenWebSocketOpenEvent*, void* user) -> EM_BOOL {
                auto* impl = static_cast<Impl*>(user);
                impl->everOpened = true;
                impl->opened();
                return EM_TRUE;
            });
        emscripten_websocket_set_onmessage_callback(
            socket, this, [](int, const EmscriptenWebSocketMessageEvent* event, void* user) -> EM_BOOL {
                auto* impl = static_cast<Impl*>(user);
                // Messages arriving after the state left Open are dropped, which keeps Closed the
                // last event queued. Text messages are skipped.
                if (impl->state != State::Open || event->isText) {
                    return EM_TRUE;
                }
                // The browser hands over whole messages, so each one is its own last fragment.
                if (!impl->assemble(event->data, event->numBytes, true)) {
                    impl->drop("message too large");
                }
                return EM_TRUE;
            });
        emscripten_websocket_set_onclose_callback(
            socket, this, [](int, const EmscriptenWebSocketCloseEvent* event, void* user) -> EM_BOOL {
                auto* impl = static_cast<Impl*>(user);
                if (!impl->everOpened) {
                    impl->end("cannot reach " + impl->where());
                } else if (event->reason[0] != '\0') {
                    impl->end(event->reason);
                } else {
                    impl->end("connection lost");
                }
                // Comes after `end`, which records the reason; the handle is then given back, and
                // a later `shut` finds nothing to do.
                impl->release();
                return EM_TRUE;
            });
    }

    /// Closes the socket for a reason of ours.
    void drop(std::string why)
    {
        end(std::move(why));
        release();
    }

    // Can be called repeatedly: `drop`, the close callback and `shut` all end here, and zeroing
    // the handle makes the later calls do nothing.
    void release()
    {
        if (socket > 0) {
            emscripten_websocket_close(socket, 1000, nullptr);
            emscripten_websocket_delete(socket);
            socket = 0;
        }
    }

    // The browser's event loop does the network work between frames, so there is nothing to drive
    // here.
    void service() {}

    bool write(std::span<const std::uint8_t> bytes)
    {
        // The cast is needed because the Emscripten call takes a non-const pointer.
        return emscripten_websocket_send_binary(socket, const_cast<std::uint8_t*>(bytes.data()),
                                                static_cast<std::uint32_t>(bytes.size())) ==
               EMSCRIPTEN_RESULT_SUCCESS;
    }

    void shut()
    {
        release();
    }
#else
    /// The libwebsockets context every client of the process shares, made for the first and gone
    /// with the last. A connection knows its client by a number, so one that outlives its client
    /// (closing) finds nothing and closes.
    struct Shared {
        lws_context* context = nullptr;
        // Kept as a member because the library goes on using the array after the context is made.
        // The second, zeroed entry marks its end.
        lws_protocols protocols[2] = {};
        std::unordered_map<std::uint64_t, Impl*> links;
        // Starts at 1, so a connection without a number, which reads as 0, matches no client.
        std::uint64_t nextId = 1;
        /// Services so far: a client services the context only when it has seen the last one, so
        /// hundreds of clients polled in turn service it once a round, not once each.
        std::uint64_t generation = 0;

        Shared()
        {
            protocols[0].name = "stickfight-client";
            protocols[0].callback = &Impl::callback;
            lws_context_creation_info info{};
            info.port = CONTEXT_PORT_NO_LISTEN;
            info.protocols = protocols;
            info.gid = -1;
            info.uid = -1;
            info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            // Lets a static callback get back to this object through the context, as `linkOf`
            // does.
            info.user = this;
            context = lws_create_context(&info);
            if (context == nullptr) {
                Log::error("websocket client: the network library did not start");
            }
        }
        // Destroying the context can still run callbacks. They look clients up in `links`, which
        // is a member and so outlives this body.
        ~Shared()
        {
            if (context != nullptr) {
                lws_context_destroy(context);
            }
        }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

        static std::shared_ptr<Shared> get()
        {
            // Weak, so this static does not keep the context alive: the last client's pointer
            // destroys it, and the next client makes a new one.
            static std::weak_ptr<Shared> current;
            std::shared_ptr<Shared> shared = current.lock();
            if (!shared) {
                shared = std::make_shared<Shared>();
                current = shared;
            }
            return shared;
        }
    };

    std::shared_ptr<Shared> shared;
    std::uint64_t id = 0;
    // Valid only while the library keeps the connection. The callbacks that end it set this to
    // null so that nothing uses a freed handle.
    lws* wsi = nullptr;
    std::uint64_t seenGeneration = 0;
    std::deque<std::vector<std::uint8_t>> outgoing; ///< each with LWS_PRE bytes of room in front
    bool closing = false;                           ///< close() asked for the close frame
    std::string serverReason;

    // Returns null when the client has already let go of the connection, so each caller must
    // check.
    static Impl* linkOf(lws* wsi)
    {
        auto* shared = static_cast<Shared*>(lws_context_user(lws_get_context(wsi)));
        const auto key =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(lws_get_opaque_user_data(wsi)));
        const auto found = shared->links.find(key);
        return found == shared->links.end() ? nullptr : found->second;
    }

    static int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t length)
    {
        switch (reason) {
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            if (Impl* impl = linkOf(wsi)) {
                impl->wsi = nullptr;
                const std::string why = in != nullptr ? std::string(static_cast<const char*>(in)) : "";
                // The library starts its text with "HS:" when the handshake failed, meaning that a
                // server was reached but did not accept the WebSocket upgrade.
                if (why.starts_with("HS:")) {
                    impl->end("the server at " + impl->where() + " refused the connection (" + why + ")");
                } else {
                    impl->end("cannot reach " + impl->where() + (why.empty() ? "" : " (" + why + ")"));
                }
            }
            return 0;
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            if (Impl* impl = linkOf(wsi)) {
                impl->opened();
                if (!impl->outgoing.empty() || impl->closing) {
                    lws_callback_on_writable(wsi);
                }
            }
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            Impl* impl = linkOf(wsi);
            if (impl == nullptr || impl->closing || impl->state != State::Open) {
                return -1;
            }
            if (!lws_frame_is_binary(wsi)) {
                return 0; // the server speaks binary only; a text frame is skipped
            }
            // One frame can arrive over several callbacks. A final frame of 10000 bytes delivered
            // as 6000 and 4000 has 4000 bytes remaining at the first call and none at the second,
            // so only the second completes the message.
            const bool last = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
            if (!impl->assemble(static_cast<const std::uint8_t*>(in), length, last)) {
                impl->end("message too large");
                // Cleared before returning -1, which makes the library close and free the
                // connection.
                impl->wsi = nullptr;
                static const char why[] = "message too large";
                lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(why)), sizeof why - 1);
                return -1;
            }
            return 0;
        }
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            Impl* impl = linkOf(wsi);
            if (impl == nullptr || impl->closing) {
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                if (impl != nullptr) {
                    impl->wsi = nullptr;
                }
                return -1;
            }
            // Several a turn while the socket takes them.
            for (int written = 0; !impl->outgoing.empty() && written < 16; ++written) {
                // The callback itself vouches for the first write only; before each further one
                // the socket is asked whether it still takes data.
                if (written > 0 && lws_send_pipe_choked(wsi)) {
                    break;
                }
                std::vector<std::uint8_t>& front = impl->outgoing.front();
                // The buffer holds LWS_PRE spare bytes before the payload: a 10-byte message is
                // stored in LWS_PRE + 10 bytes and written from offset LWS_PRE, and the library
                // puts the frame header in the gap.
                const std::size_t size = front.size() - LWS_PRE;
                const int sent = lws_write(wsi, front.data() + LWS_PRE, size, LWS_WRITE_BINARY);
                impl->outgoing.pop_front();
                if (sent < static_cast<int>(size)) {
                    impl->wsi = nullptr;
                    impl->end("connection lost");
                    return -1;
                }
            }
            if (!impl->outgoing.empty()) {
                lws_callback_on_writable(wsi);
            }
            return 0;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            if (Impl* impl = linkOf(wsi)) {
                // A close frame's payload starts with a two-byte status code, and the rest is the
                // reason. A length of 5 therefore leaves three characters, and 2 or less means no
                // reason was given.
                if (length > 2) {
                    impl->serverReason = std::string(static_cast<const char*>(in) + 2, length - 2);
                }
            }
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            if (Impl* impl = linkOf(wsi)) {
                impl->wsi = nullptr;
                impl->end(impl->serverReason.empty() ? std::string("connection lost") : impl->serverReason);
            }
            return 0;
        // The last callback for a connection, and a backstop for endings no other case reported.
        // When one did, `end` keeps the earlier reason.
        case LWS_CALLBACK_WSI_DESTROY:
            if (Impl* impl = linkOf(wsi)) {
                impl->wsi = nullptr;
                impl->end("connection lost");
            }
            return 0;
        default:
            return lws_callback_http_dummy(wsi, reason, user, in, length);
        }
    }

    void start()
    {
        // The library's own lines: errors only, through the game's log.
        lws_set_log_level(LLL_ERR, [](int, const char* line) {
            std::string_view text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.remove_suffix(1);
            }
            Log::warning("websockets: " + std::string(text));
        });
        shared = Shared::get();
        if (shared->context == nullptr) {
            end("cannot reach " + where() + " (no network library)");
            return;
        }
        // Registered before connecting, because the connect call below can run callbacks before it
        // returns and they find this client only through the table.
        id = shared->nextId++;
        shared->links[id] = this;
        // Starting level with the shared count lets this client's first poll service the context
        // unless another client does so in between.
        seenGeneration = shared->generation;
        const std::string host = address.port == (address.secure ? 443 : 80)
                                     ? address.host
                                     : address.host + ":" + std::to_string(address.port);
        lws_client_connect_info info{};
        info.context = shared->context;
        info.address = address.host.c_str();
        info.port = address.port;
        info.path = address.path.c_str();
        info.host = host.c_str();
        info.origin = nullptr; // a desktop client has no Origin
        info.protocol = nullptr;
        info.local_protocol_name = shared->protocols[0].name;
        info.ietf_version_or_minus_one = -1;
        info.ssl_connection = address.secure ? LCCSCF_USE_SSL : 0;
        info.opaque_user_data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        info.pwsi = &wsi;
        if (lws_client_connect_via_info(&info) == nullptr) {
            wsi = nullptr;
            // If the error callback already ran inside the connect call, its more detailed reason
            // stands and this one is ignored.
            end("cannot reach " + where());
        }
    }

    void service()
    {
        if (shared == nullptr || shared->context == nullptr) {
            return;
        }
        // Say clients A and B have both seen 5 and the count is 5. A raises it to 6 and services;
        // B, still at 5, skips and catches up to 6. On the next round A matches again and
        // services.
        if (seenGeneration == shared->generation) {
            ++shared->generation;
            lws_service(shared->context, -1); // -1: whatever is ready, no waiting
        }
        seenGeneration = shared->generation;
    }

    // Order matters: `end` needs the state as it was, and it leaves the state Closed, so `shut`
    // then kills the connection without a close frame.
    void drop(std::string why)
    {
        end(std::move(why));
        shut();
    }

    bool write(std::span<const std::uint8_t> bytes)
    {
        // Only queues: true means the message was accepted, not that it was sent. The bytes are
        // copied, so the caller's buffer is free again on return.
        if (wsi == nullptr) {
            return false;
        }
        std::vector<std::uint8_t> queued(LWS_PRE + bytes.size());
        std::copy(bytes.begin(), bytes.end(), queued.begin() + LWS_PRE);
        outgoing.push_back(std::move(queued));
        lws_callback_on_writable(wsi);
        return true;
    }

    /// Lets go of the connection: an open one is sent a close frame, one still connecting is dropped.
    void shut()
    {
        if (shared == nullptr) {
            return;
        }
        // From here on callbacks find no client, so this object may be destroyed while the library
        // still finishes the connection.
        shared->links.erase(id);
        if (wsi != nullptr) {
            if (state == State::Open || closing) {
                // Asks for a writeable callback, which finds no client under the number, sends a
                // normal close and ends the connection.
                lws_callback_on_writable(wsi);
            } else {
                // Has the library end the connection from its own service loop; freeing it here
                // could pull it from under a callback.
                lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
            }
            wsi = nullptr;
        }
        outgoing.clear();
    }
#endif
};

WebSocketClient::WebSocketClient(std::string url) : WebSocketClient(std::move(url), Options{}) {}

WebSocketClient::WebSocketClient(std::string url, Options options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.url = std::move(url);
    impl.options = options;
    impl.address = parseAddress(impl.url);
    impl.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                       std::max(options.connectTimeoutSeconds, 0.0)));
    // The failure is queued like any other, so a caller can attach to `closed` after construction
    // and still hear of it at the first poll.
    if (!impl.address.valid) {
        Log::warning("websocket client: not a ws:// or wss:// address: " + Log::excerpt(impl.url));
        impl.end("not a server address: " + Log::excerpt(impl.url));
        return;
    }
    impl.start();
}

WebSocketClient::~WebSocketClient()
{
    // `shut` raises no signal, and it must run while `impl_` is still whole because it removes the
    // raw pointer from the shared table.
    impl_->shut();
}

void WebSocketClient::poll()
{
    Impl& impl = *impl_;
    impl.service();
    // Checked after servicing, so a connection that completes in this very poll is kept even if
    // its deadline has passed.
    if (impl.state == State::Connecting && Clock::now() >= impl.deadline) {
        impl.drop("cannot reach " + impl.where() + " (no answer in time)");
    }
    std::vector<Impl::Event> events;
    // Handlers may call `send` or `close`, which can change the queue, so the loop walks a batch
    // of its own. The span given to `received` points into that batch and is valid only during the
    // handler.
    events.swap(impl.events);
    for (Impl::Event& event : events) {
        switch (event.kind) {
        case Impl::Event::Kind::Opened:
            opened.raise();
            break;
        case Impl::Event::Kind::Received:
            received.raise(std::span<const std::uint8_t>(event.bytes));
            break;
        case Impl::Event::Kind::Closed:
            closed.raise(event.reason);
            break;
        }
    }
}

bool WebSocketClient::send(std::span<const std::uint8_t> bytes)
{
    return impl_->state == State::Open && impl_->write(bytes);
}

void WebSocketClient::close()
{
    Impl& impl = *impl_;
    if (impl.state == State::Closed) {
        return;
    }
    impl.state = State::Closed;
    impl.reason = "closed";
    // Events still in the queue are discarded, so messages that arrived but were not yet raised
    // are lost.
    impl.events.clear();
#ifndef __EMSCRIPTEN__
    // The state is no longer Open by now, so this flag is what steers `shut` to the close frame
    // instead of the kill.
    impl.closing = true;
#endif
    impl.shut();
}

WebSocketClient::State WebSocketClient::state() const
{
    return impl_->state;
}

const std::string& WebSocketClient::closeReason() const
{
    return impl_->reason;
}

const std::string& WebSocketClient::url() const
{
    return impl_->url;
}
