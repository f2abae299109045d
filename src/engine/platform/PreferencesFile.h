#pragma once

#include "engine/platform/PreferenceValue.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

/// One SQLite file of the preference store: its connection, reading every value, writing changes
/// in one transaction, and a copy made through SQLite's online backup. Used by `Preferences`, which
/// decides what to do with each outcome. Main thread only.
///
/// A file another program holds is waited for only as long as the caller allows (milliseconds,
/// polled every millisecond so that short gaps between the other program's transactions are found);
/// with no wait, a busy file fails at once.
class PreferencesFile {
public:
    enum class Outcome {
        Ok,       ///< read; writes can go to it
        Damaged,  ///< not a database, damaged, or not ours: what could be read is in the values
        ReadOnly, ///< read, but it cannot be written here
        Busy,     ///< held by another program past the wait: nothing read
        Failed,   ///< cannot be opened here at all
    };
    struct Opened {
        Outcome outcome;
        std::string why;
    };
    /// What a changed key is written as, given what the file holds for it now.
    using Resolve = std::function<std::optional<PreferenceValue>(const std::string& key,
                                                                 const std::optional<PreferenceValue>& stored,
                                                                 const PreferenceChange& change)>;
    /// Keys as a commit wrote them (nothing: deleted).
    using Written = std::vector<std::pair<std::string, std::optional<PreferenceValue>>>;

    explicit PreferencesFile(std::filesystem::path file);
    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    /// Opens the file, creating it if needed, and reads every value into `into` (as many as can be read
    /// when it is damaged). A Busy file keeps its connection: open again to retry.
    Opened open(PreferenceValues& into, std::chrono::milliseconds wait);
    /// Writes `changes` in one transaction, each as `resolve` decides against what the file holds, and
    /// lists in `written` what went in. False, with nothing written, when the file is busy past `wait`
    /// or refuses the write (`message()` says why).
    bool commit(const PreferenceChanges& changes, const Resolve& resolve, Written& written,
                std::chrono::milliseconds wait);
    /// Copies the whole file to `to` through a temporary file and a rename; false if it could not.
    bool backup(const std::filesystem::path& to);
    /// Closes the connection; open() may open it again.
    void close();

    /// The file, for log lines.
    [[nodiscard]] const std::string& name() const { return name_; }
    /// The connection's last error.
    [[nodiscard]] std::string message() const;

    /// Every value a file holds, read without writing anything beside it (for copies and files set
    /// aside); false if it is missing or cannot be read to its end.
    static bool readAll(const std::filesystem::path& file, PreferenceValues& into);
    /// A read-only connection to `file` as it is on disk, after SQLite's check of the whole file
    /// passed; nothing, saying why, when it is missing, damaged or not a database. The caller closes it.
    [[nodiscard]] static sqlite3* openChecked(const std::filesystem::path& file, std::string& why);
    /// Makes the SQLite file `to` anew: a temporary file beside it, filled by `fill` through a connection
    /// of its own, then, synced first when `sync` is set, renamed over `to`. False, saying why, when it
    /// could not; `to` is then as it was.
    static bool writeWhole(const std::filesystem::path& to, const std::function<bool(sqlite3*)>& fill,
                           bool sync, std::string& why);

private:
    bool connect();
    bool connectReadOnly(bool immutable);
    Opened failure();
    bool exec(const char* sql);
    void waitFor(std::chrono::milliseconds wait);
    Opened read(PreferenceValues& into);
    Opened check();
    Opened probeWrite();
    Opened load(PreferenceValues& into);
    bool walk(const char* sql, PreferenceValues& into);
    static int onBusy(void* self, int tries);

    std::filesystem::path file_;
    std::string name_;
    sqlite3* handle_ = nullptr;
    bool readOnly_ = false;
    bool hasTable_ = false;
    std::string error_;                                ///< why the last open or commit failed
    int code_ = 0;                                     ///< SQLite's primary result code for it
    std::chrono::steady_clock::time_point deadline_{}; ///< a busy file is waited for until then
};
