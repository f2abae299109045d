#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

namespace fs = std::filesystem;

namespace {

// A key holds one value; the CHECK keeps it to exactly one of the two columns. WITHOUT ROWID: the key is
// the only index, so the table is a single b-tree.
constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS prefs("
                                  "key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT, "
                                  "CHECK ((ivalue IS NULL) <> (svalue IS NULL))) WITHOUT ROWID";
constexpr const char* selectSql = "SELECT ivalue, svalue FROM prefs WHERE key = ?1";
constexpr const char* putSql = "INSERT OR REPLACE INTO prefs(key, ivalue, svalue) VALUES (?1, ?2, ?3)";
constexpr const char* eraseSql = "DELETE FROM prefs WHERE key = ?1";

// DELETE journal with synchronous=EXTRA: a write returns only after the journal, the database and the
// journal's removal have been synced, so a returned write survives a killed process and a power cut, and
// a write cut short is rolled back from the journal on the next open. WAL would be faster, but the game
// writes a few values per screen, and one file without -wal/-shm companions is simpler to move aside.
constexpr const char* pragmasSql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA";

// Another game process holding the file: wait this long before giving up on it (milliseconds).
constexpr int busyTimeoutMs = 1000;

using Value = std::variant<sqlite3_int64, std::string>;

enum class Outcome {
    Ok,
    Unusable, // not a database, damaged, or not ours: move it aside and start fresh
    Failed,   // cannot open or write here at all: keep the file and work in memory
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
    std::string name; // for log lines: the file, or "memory"
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr; // ?1 key -> ivalue, svalue
    sqlite3_stmt* put = nullptr;    // ?1 key, ?2 ivalue, ?3 svalue
    sqlite3_stmt* erase = nullptr;  // ?1 key

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { close(); }

    void close()
    {
        sqlite3_finalize(select);
        sqlite3_finalize(put);
        sqlite3_finalize(erase);
        select = put = erase = nullptr;
        sqlite3_close_v2(handle);
        handle = nullptr;
    }

    std::string message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    // Opens `path` (":memory:" for no file), checks it and prepares the statements.
    Opened open(const std::string& path, std::string displayName)
    {
        name = std::move(displayName);
        if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            return {Outcome::Failed, message()};
        }
        // A write-protected file opens read-only without an error.
        if (sqlite3_db_readonly(handle, "main") == 1) {
            return {Outcome::Failed, "the file is read-only"};
        }
        sqlite3_busy_timeout(handle, busyTimeoutMs);
        if (sqlite3_exec(handle, pragmasSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failure();
        }
        if (Opened checked = check(); checked.outcome != Outcome::Ok) {
            return checked;
        }
        if (sqlite3_exec(handle, schemaSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
            !prepare(selectSql, &select) || !prepare(putSql, &put) || !prepare(eraseSql, &erase)) {
            // A "prefs" table of another shape fails here with SQLITE_ERROR: not ours.
            return failure();
        }
        return {Outcome::Ok, {}};
    }

    // The last error as an outcome: damage means Unusable, anything else (busy, disk, permissions) Failed.
    Opened failure() const
    {
        const int code = sqlite3_errcode(handle) & 0xff;
        const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
        return {damaged ? Outcome::Unusable : Outcome::Failed, message()};
    }

    // Walks the whole file: catches damage that opening and the schema do not touch.
    Opened check()
    {
        sqlite3_stmt* statement = nullptr;
        if (!prepare("PRAGMA quick_check(1)", &statement)) {
            return failure();
        }
        Opened checked{Outcome::Ok, {}};
        if (sqlite3_step(statement) != SQLITE_ROW) {
            checked = failure(); // busy is not damage: failure() tells them apart
        } else if (const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                   row == nullptr || std::string_view(row) != "ok") {
            checked = {Outcome::Unusable, row ? row : "integrity check failed"};
        }
        sqlite3_finalize(statement);
        return checked;
    }

    bool prepare(const char* sql, sqlite3_stmt** statement)
    {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    }

    bool bindKey(sqlite3_stmt* statement, const std::string& key)
    {
        return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }

    std::optional<Value> find(const std::string& key)
    {
        if (select == nullptr) {
            return std::nullopt;
        }
        Reset reset(select);
        const int step = bindKey(select, key) ? sqlite3_step(select) : SQLITE_TOOBIG;
        if (step == SQLITE_DONE) {
            return std::nullopt;
        }
        if (step != SQLITE_ROW) {
            Log::error("Preferences: cannot read \"" + key + "\" from " + name + ": " + message());
            return std::nullopt;
        }
        if (sqlite3_column_type(select, 0) == SQLITE_INTEGER) {
            return Value(sqlite3_column_int64(select, 0));
        }
        if (sqlite3_column_type(select, 1) == SQLITE_TEXT) {
            // Text pointer first, then its length, as SQLite asks; the length keeps embedded '\0's.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1))));
        }
        Log::warning("Preferences: \"" + key + "\" in " + name + " holds neither an integer nor a text");
        return std::nullopt;
    }

    // One write is one transaction, on disk when the step returns.
    void store(const std::string& key, const Value& value)
    {
        if (put == nullptr) {
            return;
        }
        Reset reset(put);
        bool bound = bindKey(put, key);
        if (const auto* number = std::get_if<sqlite3_int64>(&value)) {
            bound = bound && sqlite3_bind_int64(put, 2, *number) == SQLITE_OK;
        } else {
            const auto& text = std::get<std::string>(value);
            bound = bound && sqlite3_bind_text64(put, 3, text.data(), text.size(), SQLITE_STATIC,
                                                 SQLITE_UTF8) == SQLITE_OK;
        }
        if (!bound || sqlite3_step(put) != SQLITE_DONE) {
            Log::error("Preferences: cannot write \"" + key + "\" to " + name + ": " + message());
            return;
        }
        Browser::persist();
    }

    void remove(const std::string& key)
    {
        if (erase == nullptr) {
            return;
        }
        Reset reset(erase);
        if (!bindKey(erase, key) || sqlite3_step(erase) != SQLITE_DONE) {
            Log::error("Preferences: cannot delete \"" + key + "\" from " + name + ": " + message());
            return;
        }
        Browser::persist();
    }

    void openInMemory()
    {
        close();
        if (const Opened opened = open(":memory:", "memory"); opened.outcome != Outcome::Ok) {
            Log::error("Preferences: cannot open a store in memory (" + opened.why + "); nothing is kept");
            close();
        }
    }
};

namespace {
Preferences* currentStore = nullptr;
bool warnedNoCurrent = false; // once per stretch without a store, not on every call
} // namespace

Preferences::Preferences(std::filesystem::path file) : db(std::make_unique<Database>())
{
    std::error_code ec;
    // Absolute, so log lines are clear and a file named ":memory:" is still a file.
    file = fs::absolute(file, ec);
    // A failure here shows up when opening.
    fs::create_directories(file.parent_path(), ec);
    const std::string name = file.string();

    Opened opened = db->open(name, name);
    if (opened.outcome == Outcome::Unusable) {
        db->close();
        if (const auto aside = moveAside(file)) {
            Log::error("Preferences: " + name + " is unusable (" + opened.why + "); moved it to " +
                       aside->string() + " and started a fresh store");
            opened = db->open(name, name);
        } else {
            opened.why += "; could not move it aside";
        }
    }
    if (opened.outcome != Outcome::Ok) {
        Log::error("Preferences: cannot use " + name + " (" + opened.why +
                   "); keeping preferences in memory, nothing is saved this run");
        db->openInMemory();
    }
}

Preferences::Preferences(InMemory) : db(std::make_unique<Database>())
{
    db->openInMemory();
}

Preferences::~Preferences()
{
    if (currentStore == this) {
        setCurrent(nullptr);
    }
}

int Preferences::getInt(const std::string& key, int defaultValue) const
{
    const auto value = db->find(key);
    const auto* number = value ? std::get_if<sqlite3_int64>(&*value) : nullptr;
    if (number == nullptr) {
        return defaultValue;
    }
    if (*number < INT_MIN || *number > INT_MAX) {
        Log::warning("Preferences: \"" + key + "\" holds " + std::to_string(*number) +
                     ", outside the integer range; using the default");
        return defaultValue;
    }
    return static_cast<int>(*number);
}

void Preferences::setInt(const std::string& key, int value)
{
    db->store(key, Value(sqlite3_int64{value}));
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const
{
    auto value = db->find(key);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::move(*text) : defaultValue;
}

void Preferences::setString(const std::string& key, const std::string& value)
{
    db->store(key, Value(value));
}

bool Preferences::hasKey(const std::string& key) const
{
    return db->find(key).has_value();
}

void Preferences::deleteKey(const std::string& key)
{
    db->remove(key);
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
