#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A key holds one value; the CHECK keeps it to exactly one of the two columns. WITHOUT ROWID: the key is
// the only index, so the table is a single b-tree.
constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS prefs("
                                  "key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT, "
                                  "CHECK ((ivalue IS NULL) <> (svalue IS NULL))) WITHOUT ROWID";
constexpr const char* hasTableSql = "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";
// Key order both ways: a damaged page stops a walk, so walking from the other end too reads every page
// before and after it.
constexpr const char* forwardSql = "SELECT key, ivalue, svalue FROM prefs ORDER BY key";
constexpr const char* backwardSql = "SELECT key, ivalue, svalue FROM prefs ORDER BY key DESC";
constexpr const char* putSql = "INSERT OR REPLACE INTO prefs(key, ivalue, svalue) VALUES (?1, ?2, ?3)";
constexpr const char* eraseSql = "DELETE FROM prefs WHERE key = ?1";

// DELETE journal with synchronous=EXTRA: a write returns only after the journal, the database and the
// journal's removal have been synced, so a returned write survives a killed process and a power cut, and
// a write cut short is rolled back from the journal on the next open. WAL would be faster, but the game
// writes a few values per screen, and one file without -wal/-shm companions is simpler to move aside.
constexpr const char* pragmasSql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA";

// Another game process holding the file while the store opens: wait this long for it (milliseconds).
constexpr int openingWaitMs = 2000;
// Writes still queued when the store closes: wait this long for the file (milliseconds). In play, writes
// never wait: a busy file queues them.
constexpr int closingWaitMs = 2000;

enum class Outcome {
    Ok,
    Damaged,  // not a database, damaged, or not ours: salvage, move it aside and start fresh
    ReadOnly, // readable but not writable here: show what it holds, save nothing
    Busy,     // held by another program past the wait: nothing read, save nothing
    Failed,   // cannot be opened here at all: save nothing
};

struct Opened {
    Outcome outcome;
    std::string why;
};

// Unlocks the statement and drops its bindings when a call ends, so no read lock outlives the call.
class Reset {
public:
    explicit Reset(sqlite3_stmt* held) : statement(held) {}
    ~Reset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement;
};

bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
}

// Moves the file and any journal beside it out of the way, keeping each journal paired with its
// database, so a stale journal is never played into the fresh store. Nothing is deleted.
std::optional<fs::path> moveAside(const fs::path& file)
{
    const auto now = static_cast<long long>(std::time(nullptr)); // unix seconds
    const fs::path base = fs::path(file).concat(".corrupt-" + std::to_string(now));
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n) { // twice in the same second
        aside = fs::path(base).concat("-" + std::to_string(n));
    }
    if (ec) {
        return std::nullopt;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path from = fs::path(file).concat(suffix);
        if (fs::exists(from, ec)) {
            fs::rename(from, fs::path(aside).concat(suffix), ec);
        }
        if (ec) {
            return std::nullopt;
        }
    }
    return aside;
}

} // namespace

struct Preferences::Database {
    using Values = std::map<std::string, Value, std::less<>>;

    std::string name; // the file, for log lines
    sqlite3* handle = nullptr;
    sqlite3_stmt* put = nullptr;   // ?1 key, ?2 ivalue, ?3 svalue
    sqlite3_stmt* erase = nullptr; // ?1 key
    // Changes not yet in the file, newest per key; nothing means the key is deleted.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool waiting = false; // a "writes wait" line was logged and not yet answered

    explicit Database(std::string file) : name(std::move(file)) {}
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { close(); }

    void close()
    {
        sqlite3_finalize(put);
        sqlite3_finalize(erase);
        put = erase = nullptr;
        sqlite3_close_v2(handle);
        handle = nullptr;
    }

    std::string message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
    int code() const { return handle ? sqlite3_errcode(handle) & 0xff : SQLITE_NOMEM; }

    // The last error as an outcome.
    Opened failure() const
    {
        if (isDamage(code())) {
            return {Outcome::Damaged, message()};
        }
        return {code() == SQLITE_BUSY ? Outcome::Busy : Outcome::Failed, message()};
    }

    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool prepare(const char* sql, sqlite3_stmt** statement)
    {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    }

    // Opens the file, reads every value it holds into `into` (as many as can be read when it is
    // damaged) and gets ready to write.
    Opened open(Values& into)
    {
        bool readOnly = false;
        if (sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            // A file in a folder that cannot be written to may still be read.
            const std::string why = message();
            close();
            if (sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
                return {Outcome::Failed, why};
            }
            readOnly = true;
        }
        // A write-protected file opens read-only without an error.
        readOnly = readOnly || sqlite3_db_readonly(handle, "main") == 1;
        sqlite3_busy_timeout(handle, openingWaitMs);
        if (!readOnly && !exec(pragmasSql)) {
            return failure();
        }
        if (Opened checked = check(); checked.outcome != Outcome::Ok) {
            if (checked.outcome == Outcome::Damaged) {
                load(into);
            }
            return checked;
        }
        // A first write finds a folder that takes no journal, and makes the table in a new file.
        std::string cannotWrite = readOnly ? "the file is read-only" : "";
        if (!readOnly) {
            if (const Opened probed = probeWrite(); probed.outcome == Outcome::Busy) {
                return probed;
            } else if (probed.outcome != Outcome::Ok) {
                cannotWrite = probed.why;
            }
        }
        if (Opened loaded = load(into); loaded.outcome != Outcome::Ok) {
            return loaded;
        }
        if (!cannotWrite.empty()) {
            return {Outcome::ReadOnly, cannotWrite};
        }
        if (!prepare(putSql, &put) || !prepare(eraseSql, &erase)) {
            return failure();
        }
        sqlite3_busy_timeout(handle, 0); // from here on a busy file queues writes
        return {Outcome::Ok, {}};
    }

    // Walks the whole file: catches damage that opening and reading the table do not touch.
    Opened check()
    {
        sqlite3_stmt* statement = nullptr;
        if (!prepare("PRAGMA quick_check(1)", &statement)) {
            return failure();
        }
        Opened checked{Outcome::Ok, {}};
        if (sqlite3_step(statement) != SQLITE_ROW) {
            checked = failure();
        } else if (const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                   row == nullptr || std::string_view(row) != "ok") {
            checked = {Outcome::Damaged, row ? row : "integrity check failed"};
        }
        sqlite3_finalize(statement);
        return checked;
    }

    // Rewrites the header's user version unchanged: a write that needs a journal beside the file.
    Opened probeWrite()
    {
        sqlite3_stmt* statement = nullptr;
        if (!prepare("PRAGMA user_version", &statement)) {
            return failure();
        }
        const int step = sqlite3_step(statement);
        const std::string version = std::to_string(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
        if (step != SQLITE_ROW) {
            return failure();
        }
        if (!exec("BEGIN IMMEDIATE")) {
            return failure();
        }
        const std::string setVersion = "PRAGMA user_version = " + version;
        if (exec(schemaSql) && exec(setVersion.c_str()) && exec("COMMIT")) {
            return {Outcome::Ok, {}};
        }
        const Opened failed = failure(); // before the rollback clears the error
        exec("ROLLBACK");
        return failed;
    }

    Opened load(Values& into)
    {
        sqlite3_stmt* statement = nullptr;
        if (!prepare(hasTableSql, &statement)) {
            return failure();
        }
        const int found = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (found == SQLITE_DONE) {
            return {Outcome::Ok, {}}; // a new file that could not be written: nothing in it
        }
        if (found != SQLITE_ROW) {
            return failure();
        }
        if (walk(forwardSql, into)) {
            return {Outcome::Ok, {}};
        }
        Opened stopped = failure();
        if (stopped.outcome == Outcome::Damaged) {
            walk(backwardSql, into);
        }
        return stopped;
    }

    // Reads rows into `into` (keeping what is there) until the end (true) or an error (false).
    bool walk(const char* sql, Values& into)
    {
        sqlite3_stmt* statement = nullptr;
        if (!prepare(sql, &statement)) {
            return false;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            // Text pointer first, then its length, as SQLite asks; the length keeps embedded '\0's.
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            if (sqlite3_column_type(statement, 1) == SQLITE_INTEGER) {
                const sqlite3_int64 number = sqlite3_column_int64(statement, 1);
                if (number < INT_MIN || number > INT_MAX) {
                    Log::warning("Preferences: \"" + key + "\" in " + name + " holds " +
                                 std::to_string(number) + ", beyond the integer range; it reads as " +
                                 std::to_string(number < 0 ? INT_MIN : INT_MAX));
                }
                into.emplace(std::move(key), Value(std::int64_t{number}));
            } else if (sqlite3_column_type(statement, 2) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
                into.emplace(
                    std::move(key),
                    Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, 2)))));
            } else {
                Log::warning("Preferences: \"" + key + "\" in " + name +
                             " holds neither an integer nor a text");
            }
        }
        // The error stays readable through the handle after finalizing.
        const bool done = step == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

    bool bindKey(sqlite3_stmt* statement, const std::string& key)
    {
        return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }

    bool write(const std::string& key, const std::optional<Value>& value)
    {
        sqlite3_stmt* statement = value ? put : erase;
        Reset reset(statement);
        bool bound = bindKey(statement, key);
        if (const auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr) {
            bound = bound && sqlite3_bind_int64(statement, 2, *number) == SQLITE_OK;
        } else if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr) {
            bound = bound && sqlite3_bind_text64(statement, 3, text->data(), text->size(), SQLITE_STATIC,
                                                 SQLITE_UTF8) == SQLITE_OK;
        }
        return bound && sqlite3_step(statement) == SQLITE_DONE;
    }

    // Writes the whole queue as one transaction, on disk when it returns; true when the queue is empty.
    bool flush()
    {
        if (pending.empty()) {
            return true;
        }
        if (!exec("BEGIN IMMEDIATE")) {
            return wait();
        }
        for (const auto& [key, value] : pending) {
            if (!write(key, value)) {
                return wait();
            }
        }
        if (!exec("COMMIT")) {
            return wait();
        }
        pending.clear();
        Browser::persist(); // a browser keeps the file in memory until it is copied to IndexedDB
        if (waiting) {
            Log::info("Preferences: " + name + " takes writes again; every waiting change is saved");
            waiting = false;
        }
        return true;
    }

    // A write that did not go through stays queued; said once per stretch.
    bool wait()
    {
        const std::string why = message();
        if (sqlite3_get_autocommit(handle) == 0) {
            exec("ROLLBACK");
        }
        if (!waiting) {
            Log::warning("Preferences: cannot write to " + name + " now (" + why + "); " +
                         std::to_string(pending.size()) + " change(s) wait and are retried");
            waiting = true;
        }
        return false;
    }
};

namespace {
Preferences* currentStore = nullptr;
bool warnedNoCurrent = false; // once per stretch without a store, not on every call
} // namespace

Preferences::Preferences(std::filesystem::path file)
{
    std::error_code ec;
    // Absolute, so log lines are clear and a file named ":memory:" is still a file.
    file = fs::absolute(file, ec);
    // A failure here shows up when opening.
    fs::create_directories(file.parent_path(), ec);
    const std::string name = file.string();
    const std::string notSaved = "; nothing is saved this run";

    auto opened = std::make_unique<Database>(name);
    Opened outcome = opened->open(values);
    switch (outcome.outcome) {
    case Outcome::Ok:
        db = std::move(opened);
        return;
    case Outcome::Damaged:
        break;
    case Outcome::ReadOnly:
        Log::error("Preferences: cannot write to " + name + " (" + outcome.why + "); showing the " +
                   std::to_string(values.size()) + " value(s) it holds" + notSaved);
        return;
    case Outcome::Busy:
        Log::error("Preferences: " + name + " is held by another program (" + outcome.why +
                   "); keeping preferences in memory" + notSaved);
        return;
    case Outcome::Failed:
        Log::error("Preferences: cannot use " + name + " (" + outcome.why +
                   "); keeping preferences in memory" + notSaved);
        return;
    }

    // Damaged: every value that could be read goes into a fresh store.
    opened->close();
    const std::string kept = std::to_string(values.size()) + " value(s) that could still be read";
    const auto aside = moveAside(file);
    if (!aside) {
        Log::error("Preferences: " + name + " is unusable (" + outcome.why +
                   ") and could not be moved aside; keeping the " + kept + notSaved);
        return;
    }
    auto fresh = std::make_unique<Database>(name);
    Database::Values empty;
    if (const Opened again = fresh->open(empty); again.outcome != Outcome::Ok) {
        Log::error("Preferences: " + name + " is unusable (" + outcome.why + "); moved it to " +
                   aside->string() + " but cannot start a fresh store (" + again.why + "); keeping the " +
                   kept + notSaved);
        return;
    }
    for (const auto& [key, value] : values) {
        fresh->pending.emplace(key, value);
    }
    fresh->flush();
    Log::error("Preferences: " + name + " is unusable (" + outcome.why + "); moved it to " + aside->string() +
               " and started a fresh store with the " + kept);
    db = std::move(fresh);
}

Preferences::Preferences(InMemory) {}

Preferences::~Preferences()
{
    if (currentStore == this) {
        setCurrent(nullptr);
    }
    if (db && !db->pending.empty()) {
        sqlite3_busy_timeout(db->handle, closingWaitMs);
        if (!db->flush()) {
            Log::error("Preferences: " + db->name + " stayed busy; " + std::to_string(db->pending.size()) +
                       " change(s) of this run are not saved");
        }
    }
}

const Preferences::Value* Preferences::find(const std::string& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

void Preferences::change(const std::string& key, std::optional<Value> value)
{
    // What memory holds is stored or queued, so a change to the same leaves nothing to write.
    if (const Value* current = find(key); value ? current && *current == *value : current == nullptr) {
        return;
    }
    if (value) {
        values.insert_or_assign(key, *value);
    } else {
        values.erase(key);
    }
    if (db) {
        db->pending.insert_or_assign(key, std::move(value));
        db->flush();
    }
}

int Preferences::getInt(const std::string& key, int defaultValue) const
{
    const Value* value = find(key);
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    if (number == nullptr) {
        return defaultValue;
    }
    return static_cast<int>(std::clamp<std::int64_t>(*number, INT_MIN, INT_MAX));
}

void Preferences::setInt(const std::string& key, int value)
{
    change(key, Value(std::int64_t{value}));
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const
{
    const Value* value = find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : defaultValue;
}

void Preferences::setString(const std::string& key, const std::string& value)
{
    change(key, Value(value));
}

bool Preferences::hasKey(const std::string& key) const
{
    return find(key) != nullptr;
}

void Preferences::deleteKey(const std::string& key)
{
    change(key, std::nullopt);
}

bool Preferences::saving() const
{
    return db != nullptr;
}

std::size_t Preferences::pendingWrites() const
{
    return db ? db->pending.size() : 0;
}

void Preferences::retryPending()
{
    if (db) {
        db->flush();
    }
}

void Preferences::retryCurrentPending()
{
    if (currentStore != nullptr) {
        currentStore->retryPending();
    }
}

Preferences& Preferences::current()
{
    if (currentStore != nullptr) {
        return *currentStore;
    }
    static std::unique_ptr<Preferences> fallback;
    if (!fallback) {
        fallback.reset(new Preferences(InMemory{}));
    }
    if (!warnedNoCurrent) {
        Log::warning("Preferences: no store was set; using one in memory, nothing is saved this run");
        warnedNoCurrent = true;
    }
    return *fallback;
}

void Preferences::setCurrent(Preferences* store)
{
    currentStore = store;
    warnedNoCurrent = false;
}
