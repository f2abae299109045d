#include "engine/platform/PreferencesFile.h"

#include "engine/core/Log.h"
#include "engine/platform/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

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
constexpr const char* selectSql = "SELECT ivalue, svalue FROM prefs WHERE key = ?1";
constexpr const char* putSql = "INSERT OR REPLACE INTO prefs(key, ivalue, svalue) VALUES (?1, ?2, ?3)";
constexpr const char* eraseSql = "DELETE FROM prefs WHERE key = ?1";

#ifdef __EMSCRIPTEN__
// The browser keeps the folder in memory and copies it to IndexedDB after each commit
// (Browser::persist): a single file is what gets copied, and there is no disk to sync.
constexpr const char* pragmasSql =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; PRAGMA secure_delete=ON";
#else
// Write-ahead log with synchronous=NORMAL: a commit appends to the log without syncing, so the game
// never waits for the disk in play, and what was committed survives a killed process (a power cut
// may lose the last commits, never the file). Readers are not blocked by another program's writes.
// secure_delete zeroes freed space, so the pages of a damaged file hold no stale rows to salvage.
constexpr const char* pragmasSql =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON";
#endif

bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// A file URI for `file`, every byte outside the plain ones escaped.
std::string uri(const fs::path& file, const char* query)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (const unsigned char c : file.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "?" + query;
}

} // namespace

PreferencesFile::PreferencesFile(fs::path file) : file_(std::move(file)), name_(file_.string()) {}

PreferencesFile::~PreferencesFile()
{
    close();
}

void PreferencesFile::close()
{
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    readOnly_ = false;
}

std::string PreferencesFile::message() const
{
    if (!error_.empty()) {
        return error_;
    }
    return handle_ ? sqlite3_errmsg(handle_) : "out of memory";
}

PreferencesFile::Opened PreferencesFile::failure()
{
    code_ = handle_ ? sqlite3_errcode(handle_) & 0xff : SQLITE_NOMEM;
    error_ = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
    if (isDamage(code_)) {
        return {Outcome::Damaged, error_};
    }
    return {code_ == SQLITE_BUSY || code_ == SQLITE_LOCKED ? Outcome::Busy : Outcome::Failed, error_};
}

bool PreferencesFile::exec(const char* sql)
{
    return sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void PreferencesFile::waitFor(std::chrono::milliseconds wait)
{
    deadline_ = std::chrono::steady_clock::now() + wait;
}

int PreferencesFile::onBusy(void* self, int)
{
    if (std::chrono::steady_clock::now() >= static_cast<PreferencesFile*>(self)->deadline_) {
        return 0;
    }
    sqlite3_sleep(1);
    return 1;
}

bool PreferencesFile::connect()
{
    close();
    if (sqlite3_open_v2(name_.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A file in a folder that cannot be written to may still be read.
        error_ = message();
        if (!connectReadOnly(false)) {
            return false;
        }
    }
    // A write-protected file opens read-only without an error.
    readOnly_ = readOnly_ || sqlite3_db_readonly(handle_, "main") == 1;
    sqlite3_busy_handler(handle_, &PreferencesFile::onBusy, this);
    return true;
}

bool PreferencesFile::connectReadOnly(bool immutable)
{
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    // Immutable: read the file as it is, without the companions of a write-ahead log.
    const int result = immutable ? sqlite3_open_v2(uri(file_, "immutable=1").c_str(), &handle_,
                                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                                 : sqlite3_open_v2(name_.c_str(), &handle_, SQLITE_OPEN_READONLY, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        return false;
    }
    readOnly_ = true;
    sqlite3_busy_handler(handle_, &PreferencesFile::onBusy, this);
    return true;
}

PreferencesFile::Opened PreferencesFile::open(PreferenceValues& into, std::chrono::milliseconds wait)
{
    error_.clear();
    if (!handle_ && !connect()) {
        return {Outcome::Failed, error_.empty() ? "cannot open the file" : error_};
    }
    waitFor(wait);
    // Fails only on a file that is not a database, or one held in the old journal mode; reading says which.
    if (!readOnly_) {
        exec(pragmasSql);
    }
    Opened opened = read(into);
    // A write-ahead log needs companions beside the file, which a read-only folder cannot take.
    if (opened.outcome == Outcome::Failed && (code_ == SQLITE_READONLY || code_ == SQLITE_CANTOPEN) &&
        connectReadOnly(true)) {
        opened = read(into);
    }
    if (opened.outcome != Outcome::Ok) {
        return opened;
    }
    if (readOnly_) {
        return {Outcome::ReadOnly, "the file is read-only"};
    }
    // A first write finds a folder that takes no journal, and makes the table in a new file. A file held
    // for writing is writable: its writes wait for it.
    waitFor(std::chrono::milliseconds(0));
    if (const Opened probed = probeWrite();
        probed.outcome != Outcome::Ok && probed.outcome != Outcome::Busy) {
        return {Outcome::ReadOnly, probed.why};
    }
    error_.clear();
    return opened;
}

PreferencesFile::Opened PreferencesFile::read(PreferenceValues& into)
{
    // One read transaction: the check and the values see the same file.
    if (!exec("BEGIN")) {
        return failure();
    }
    Opened checked = check();
    if (checked.outcome == Outcome::Ok || checked.outcome == Outcome::Damaged) {
        const Opened loaded = load(into);
        if (checked.outcome == Outcome::Ok) {
            checked = loaded;
        }
    }
    exec("COMMIT");
    return checked;
}

// Walks the whole file: catches damage that opening and reading the table do not touch.
PreferencesFile::Opened PreferencesFile::check()
{
    SqliteStatement statement(handle_, "PRAGMA quick_check(1)");
    if (!statement.valid() || statement.step() != SQLITE_ROW) {
        return failure();
    }
    if (std::string row = statement.text(0); row != "ok") {
        // SQLite's report spans lines; the log takes one.
        std::replace(row.begin(), row.end(), '\n', ' ');
        error_ = row.empty() ? "integrity check failed" : row;
        return {Outcome::Damaged, error_};
    }
    return {Outcome::Ok, {}};
}

// Rewrites the header's user version unchanged: a write that needs a journal beside the file.
PreferencesFile::Opened PreferencesFile::probeWrite()
{
    std::string version;
    {
        SqliteStatement statement(handle_, "PRAGMA user_version");
        if (!statement.valid() || statement.step() != SQLITE_ROW) {
            return failure();
        }
        version = statement.text(0);
    }
    if (!exec("BEGIN IMMEDIATE")) {
        return failure();
    }
    const std::string setVersion = "PRAGMA user_version = " + version;
    if (exec(schemaSql) && exec(setVersion.c_str()) && exec("COMMIT")) {
        hasTable_ = true;
        return {Outcome::Ok, {}};
    }
    const Opened failed = failure(); // before the rollback clears the error
    exec("ROLLBACK");
    return failed;
}

PreferencesFile::Opened PreferencesFile::load(PreferenceValues& into)
{
    int found = SQLITE_ERROR;
    {
        SqliteStatement statement(handle_, hasTableSql);
        if (!statement.valid()) {
            return failure();
        }
        found = statement.step();
    }
    if (found == SQLITE_DONE) {
        return {Outcome::Ok, {}}; // a new file: nothing in it
    }
    if (found != SQLITE_ROW) {
        return failure();
    }
    hasTable_ = true;
    if (walk(forwardSql, into)) {
        return {Outcome::Ok, {}};
    }
    const Opened stopped = failure();
    if (stopped.outcome == Outcome::Damaged) {
        walk(backwardSql, into);
    }
    return stopped;
}

// Reads rows into `into` (keeping what is there) until the end (true) or an error (false).
bool PreferencesFile::walk(const char* sql, PreferenceValues& into)
{
    SqliteStatement statement(handle_, sql);
    if (!statement.valid()) {
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = statement.step()) == SQLITE_ROW) {
        std::string key = statement.text(0);
        std::optional<PreferenceValue> value = statement.value(1, 2);
        if (!value) {
            Log::warning("Preferences: \"" + key + "\" in " + name_ + " holds neither an integer nor a text");
            continue;
        }
        if (const auto* number = std::get_if<std::int64_t>(&*value);
            number && (*number < INT_MIN || *number > INT_MAX)) {
            Log::warning("Preferences: \"" + key + "\" in " + name_ + " holds " + std::to_string(*number) +
                         ", beyond the integer range; it reads as " +
                         std::to_string(*number < 0 ? INT_MIN : INT_MAX));
        }
        into.emplace(std::move(key), std::move(*value));
    }
    return step == SQLITE_DONE;
}

bool PreferencesFile::commit(const PreferenceChanges& changes, const Resolve& resolve, Written& written,
                             std::chrono::milliseconds wait)
{
    written.clear();
    error_.clear();
    if (changes.empty()) {
        return true;
    }
    if (!handle_ || readOnly_) {
        error_ = handle_ ? "the file is read-only" : "the file is not open";
        return false;
    }
    waitFor(wait);
    if (!exec("BEGIN IMMEDIATE")) {
        failure();
        return false;
    }
    const auto fail = [&] {
        failure(); // before the rollback clears the error
        exec("ROLLBACK");
        written.clear();
        return false;
    };
    if (!hasTable_ && !exec(schemaSql)) {
        return fail();
    }
    SqliteStatement select(handle_, selectSql);
    SqliteStatement put(handle_, putSql);
    SqliteStatement erase(handle_, eraseSql);
    if (!select.valid() || !put.valid() || !erase.valid()) {
        return fail();
    }
    for (const auto& [key, change] : changes) {
        std::optional<PreferenceValue> stored;
        if (!select.bindText(1, key)) {
            return fail();
        }
        if (const int step = select.step(); step == SQLITE_ROW) {
            stored = select.value(0, 1);
        } else if (step != SQLITE_DONE) {
            return fail();
        }
        select.reset();
        std::optional<PreferenceValue> value = resolve(key, stored, change);
        if (value != stored) {
            SqliteStatement& statement = value ? put : erase;
            const bool done = statement.bindText(1, key) && statement.bindValue(2, 3, value) &&
                              statement.step() == SQLITE_DONE;
            statement.reset();
            if (!done) {
                return fail();
            }
        }
        written.emplace_back(key, std::move(value));
    }
    if (!exec("COMMIT")) {
        return fail();
    }
    hasTable_ = true;
    return true;
}

bool PreferencesFile::backup(const fs::path& to)
{
    if (!handle_) {
        error_ = "the file is not open";
        return false;
    }
    return writeWhole(
        to,
        [this](sqlite3* copy) {
            if (sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
                return false;
            }
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", handle_, "main");
            const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            return sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        },
        false, error_);
}

bool PreferencesFile::writeWhole(const fs::path& to, const std::function<bool(sqlite3*)>& fill, bool sync,
                                 std::string& why)
{
    std::string temporary = to.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        why = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    bool done =
        sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && fill(db);
    if (!done) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
    }
    done = sqlite3_close(db) == SQLITE_OK && done;
    if (done && sync) {
        // On disk before it replaces the last one, so a power cut cannot leave an empty file.
        const int synced = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        done = synced >= 0 && fsync(synced) == 0;
        if (!done) {
            why = std::error_code(errno, std::generic_category()).message();
        }
        if (synced >= 0) {
            ::close(synced);
        }
    }
    std::error_code ec;
    if (done) {
        fs::rename(temporary, to, ec);
        why = ec.message();
        done = !ec;
    }
    if (!done) {
        fs::remove(temporary, ec);
    }
    return done;
}

bool PreferencesFile::readAll(const fs::path& file, PreferenceValues& into)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return false;
    }
    PreferencesFile copy(file);
    return copy.connectReadOnly(true) && copy.read(into).outcome == Outcome::Ok;
}

sqlite3* PreferencesFile::openChecked(const fs::path& file, std::string& why)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        why = "not a file";
        return nullptr;
    }
    PreferencesFile checked(file);
    if (!checked.connectReadOnly(true)) {
        why = checked.message();
        return nullptr;
    }
    if (const Opened opened = checked.check(); opened.outcome != Outcome::Ok) {
        why = opened.why;
        return nullptr;
    }
    sqlite3_busy_handler(checked.handle_, nullptr, nullptr); // the handler's object goes now
    return std::exchange(checked.handle_, nullptr);
}
