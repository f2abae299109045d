/*
 * Records in Redis which server holds a room, as one expiring key per room whose value is the
 * server's URL. claim takes a free key, refresh prolongs it and release deletes it, the last two
 * through scripts that compare the stored URL with the claimed one. The connection is opened on
 * demand and dropped when a command gets no reply, so that a later command can try again. The
 * claims map remembers what this directory took; refresh and release ignore rooms that are not in
 * it.
 */
#include "engine/net/RoomDirectory.h"

#include "engine/core/Log.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// Each command waits at most this long: the server's frame loop calls in between matches.
constexpr int commandTimeoutMs = 250;
// Must stay below 1000, like the command timeout: each is multiplied by 1000 into the microseconds
// of a timeval whose seconds are 0.
constexpr int connectTimeoutMs = 500;
/// A lost connection is tried again at most this often.
constexpr auto retryInterval = std::chrono::seconds(1);
/// Room codes are short; anything longer is not one.
constexpr std::size_t maxRoomBytes = 64;

// Extends or re-takes the key only while it is ours (or free): another server's claim is left alone.
constexpr const char* refreshScript = "local v = redis.call('GET', KEYS[1]) "
                                      "if v == ARGV[1] then return redis.call('EXPIRE', KEYS[1], ARGV[2]) "
                                      "elseif not v then redis.call('SET', KEYS[1], ARGV[1], 'EX', ARGV[2]) "
                                      "return 1 end return 0";
// Redis runs a script atomically. With a separate GET and DEL, the key could expire and be claimed
// by another server in between, and that new claim would be deleted.
constexpr const char* releaseScript = "if redis.call('GET', KEYS[1]) == ARGV[1] then "
                                      "return redis.call('DEL', KEYS[1]) end return 0";

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string keyOf(std::string_view room)
{
    return "stickfight:room:" + std::string(room);
}

bool parseNumber(std::string_view digits, int low, int high, int& out)
{
    // Five digits are enough for 65535 and keep value at 99999 or less, so it cannot overflow. On
    // failure out keeps its old value.
    if (digits.empty() || digits.size() > 5) {
        return false;
    }
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

struct RoomDirectory::Impl {
    std::string url;
    bool valid = false;
    std::string host;
    int port = 6379;
    int database = 0;
    redisContext* redis = nullptr;
    Clock::time_point nextAttempt;
    /// The rooms this directory claimed, with the server URL each was claimed for.
    std::map<std::string, std::string, std::less<>> claims;

    ~Impl() { disconnect(); }

    bool parse()
    {
        std::string_view rest(url);
        if (!rest.starts_with("redis://")) {
            return false;
        }
        rest.remove_prefix(8);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        if (slash != std::string_view::npos && !parseNumber(rest.substr(slash + 1), 0, 65535, database)) {
            return false;
        }
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            if (!parseNumber(authority.substr(colon + 1), 1, 65535, port)) {
                return false;
            }
            authority = authority.substr(0, colon);
        }
        // No credentials are ever sent, so a URL that carries them is refused: user:pw@host:6379
        // leaves user:pw@host here, and the @ rejects it.
        if (authority.empty() || authority.find_first_of(" @/") != std::string_view::npos) {
            return false;
        }
        host = std::string(authority);
        return true;
    }

    void disconnect()
    {
        if (redis != nullptr) {
            redisFree(redis);
            redis = nullptr;
        }
    }

    /// Connects unless connected, or tried less than a second ago; logs one line when it fails.
    bool connect()
    {
        if (redis != nullptr) {
            return true;
        }
        if (!valid || Clock::now() < nextAttempt) {
            return false;
        }
        // Set before the attempt, so that after a failure the commands that follow return at once
        // instead of each blocking for the connect timeout.
        nextAttempt = Clock::now() + retryInterval;
        const timeval connectTimeout{0, connectTimeoutMs * 1000};
        redis = redisConnectWithTimeout(host.c_str(), port, connectTimeout);
        // hiredis usually reports a failed connection through a context with err set, so that
        // context still has to be freed, after its message is read.
        if (redis == nullptr || redis->err != 0) {
            Log::warning("room directory: cannot reach Redis at " + url +
                         (redis != nullptr ? std::string(" (") + redis->errstr + ")" : std::string()));
            disconnect();
            return false;
        }
        const timeval commandTimeout{0, commandTimeoutMs * 1000};
        redisSetTimeout(redis, commandTimeout);
        // The selected database belongs to the connection, so it is chosen again after every
        // reconnect, before any other command is sent.
        if (database != 0) {
            const std::string index = std::to_string(database);
            const Reply reply(static_cast<redisReply*>(redisCommand(redis, "SELECT %s", index.c_str())));
            if (!reply || reply->type == REDIS_REPLY_ERROR) {
                Log::warning("room directory: Redis at " + url + " has no database " + index);
                disconnect();
                return false;
            }
        }
        return true;
    }

    /// Runs one command; null (and one log line, the connection dropped) when Redis cannot be reached.
    Reply command(const std::vector<std::string>& arguments)
    {
        if (!connect()) {
            return nullptr;
        }
        // Arguments are passed with their lengths, so spaces or percent signs in a room name or
        // URL are neither split nor read as a format.
        std::vector<const char*> pointers;
        std::vector<std::size_t> lengths;
        for (const std::string& argument : arguments) {
            pointers.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        Reply reply(static_cast<redisReply*>(
            redisCommandArgv(redis, static_cast<int>(arguments.size()), pointers.data(), lengths.data())));
        // After a null reply a hiredis context cannot be used again; its error text is read before
        // it is freed.
        if (!reply) {
            Log::warning("room directory: lost Redis at " + url + " (" + redis->errstr + ")");
            disconnect();
            return nullptr;
        }
        // Here Redis did answer, so the connection is kept, though the caller gets the same null
        // as for a lost one.
        if (reply->type == REDIS_REPLY_ERROR) {
            Log::warning("room directory: Redis refused " + arguments.front() + ": " +
                         Log::excerpt(std::string_view(reply->str, reply->len)));
            return nullptr;
        }
        return reply;
    }
};

RoomDirectory::RoomDirectory(std::string url) : impl_(std::make_unique<Impl>())
{
    impl_->url = std::move(url);
    impl_->valid = impl_->parse();
    if (!impl_->valid) {
        Log::warning("room directory: not a redis://HOST:PORT[/DB] address: " + Log::excerpt(impl_->url));
        return;
    }
    // The result is not needed: command connects again when it has to.
    impl_->connect();
}

RoomDirectory::~RoomDirectory() = default;

bool RoomDirectory::connected() const
{
    // Tells only whether a context is held. A link that broke since the last command still counts
    // as connected until the next command fails.
    return impl_->redis != nullptr;
}

bool RoomDirectory::claim(std::string_view room, std::string_view serverUrl, int ttlSeconds)
{
    if (room.empty() || room.size() > maxRoomBytes || ttlSeconds < 1) {
        return false;
    }
    // NX sets the key only if it is absent, and EX gives it a lifetime in the same step, so two
    // servers cannot both win and no claim is left without an expiry. A room this directory
    // already holds is refused too.
    const Reply reply =
        impl_->command({"SET", keyOf(room), std::string(serverUrl), "NX", "EX", std::to_string(ttlSeconds)});
    if (!reply || reply->type != REDIS_REPLY_STATUS) {
        return false; // nil: another holds it
    }
    impl_->claims[std::string(room)] = std::string(serverUrl);
    return true;
}

std::optional<std::string> RoomDirectory::holder(std::string_view room)
{
    if (room.empty() || room.size() > maxRoomBytes) {
        return std::nullopt;
    }
    const Reply reply = impl_->command({"GET", keyOf(room)});
    // An empty result means either that nobody holds the room or that Redis gave no usable answer;
    // callers cannot tell which.
    if (!reply || reply->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    return std::string(reply->str, reply->len);
}

void RoomDirectory::refresh(std::string_view room, int ttlSeconds)
{
    const auto found = impl_->claims.find(room);
    if (found == impl_->claims.end() || ttlSeconds < 1) {
        return;
    }
    const Reply reply =
        impl_->command({"EVAL", refreshScript, "1", keyOf(room), found->second, std::to_string(ttlSeconds)});
    // Only a definite 0 ends the claim. Without a reply it is kept, so a later refresh can prolong
    // the key, or take it again if it has expired and is free.
    if (reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 0) {
        Log::info("room directory: room " + std::string(room) + " is held by another server now");
        impl_->claims.erase(found);
    }
}

void RoomDirectory::release(std::string_view room)
{
    const auto found = impl_->claims.find(room);
    if (found == impl_->claims.end()) {
        return;
    }
    // The claim is forgotten whatever the outcome; if Redis cannot be reached, the key disappears
    // when its lifetime runs out.
    impl_->command({"EVAL", releaseScript, "1", keyOf(room), found->second});
    impl_->claims.erase(found);
}
