#pragma once

#include "engine/core/Signal.h"
#include "engine/platform/PreferenceValue.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PreferencesFile;

/// The game's key-value preference store: integers and texts under text keys, kept in one SQLite file
/// in the data directory. A key holds one value at a time; the last write decides whether it is an
/// integer or a text, and reading it as the other kind gives the default.
///
/// The file is read once when the store opens and reads are answered from memory. A change goes to
/// memory at once and waits there for commit(), which the frame loop calls after each frame's game
/// work: the changes of one frame reach the file together in one transaction, or not at all. Progress
/// is never lost, and a value that could not be read is never replaced by a default and written back:
/// - another program holding the file keeps the changes waiting (newest value per key), retried at
///   every commit without waiting; what still waits when the store closes is kept in a journal beside
///   the file ("<name>.unsaved") that the next start merges in before anything reads;
/// - a file that cannot be read at start (another program holds it) is waited for a moment, then the
///   run plays on a temporary profile (the last good copy of the file, else the defaults) whose
///   changes are merged into the file once it can be read; temporary() says so;
/// - a read-only file or folder, or a file that cannot be opened at all, keeps what could be read in
///   memory for this run, and one log line says that nothing will be saved;
/// - a damaged file gives every value that can still be read (through its table, then page by page,
///   then from the last good copy, "<name>.good", refreshed after every clean start) to a fresh
///   store, and the damaged file is moved aside as "<name>.corrupt-<unix time>".
/// A change made over a value that the file no longer holds (another program or an earlier run
/// changed it meanwhile) is merged with what the file holds by the store's Merge.
/// Integers are stored in 64 bits; one beyond the int range reads as the nearest int.
///
/// Main thread only.
class Preferences {
public:
    using Value = PreferenceValue;
    /// What a key takes when this run changed it from `base` to `mine` while the file came to hold
    /// `stored` (nothing: absent). Without a merge the run's value wins.
    using Merge = std::function<std::optional<Value>(std::string_view key, const std::optional<Value>& stored,
                                                     const std::optional<Value>& base,
                                                     const std::optional<Value>& mine)>;

    /// How long the store waits for a file another program holds.
    struct Waits {
        std::chrono::milliseconds opening{2000}; ///< to read it when the store opens
        std::chrono::milliseconds closing{2000}; ///< to write what waits when the store closes
    };

    /// Opens the store in `file`, creating it and its directory if needed, and merges in the journal
    /// an earlier run left. Never throws.
    explicit Preferences(std::filesystem::path file, Merge merge = {});
    /// The same, waiting as long as `waits` says.
    Preferences(std::filesystem::path file, Merge merge, Waits waits);
    /// Commits what waits, waiting a moment for a busy file, and keeps in the journal what could not be
    /// written; stops being current() if it was.
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The integer under `key`, or `defaultValue` if the key is absent or holds a text.
    [[nodiscard]] int getInt(const std::string& key, int defaultValue) const;
    /// Stores an integer under `key`, replacing whatever the key held.
    void setInt(const std::string& key, int value);
    /// The text under `key`, or `defaultValue` if the key is absent or holds an integer.
    [[nodiscard]] std::string getString(const std::string& key, const std::string& defaultValue) const;
    /// Stores a text under `key`, replacing whatever the key held. Any bytes, including '\0'.
    void setString(const std::string& key, const std::string& value);
    /// Whether `key` holds a value of either kind.
    [[nodiscard]] bool hasKey(const std::string& key) const;
    /// Removes `key` and its value; absent keys are fine.
    void deleteKey(const std::string& key);

    /// Writes the changes made since the last commit in one transaction, without waiting: a busy file
    /// keeps them for the next commit. On a temporary profile, first tries to read the file.
    void commit();
    /// commit() on the current store, if one is set; the frame loop calls it after each frame.
    static void commitCurrent();

    /// Whether changes reach the file (false: in memory only this run, said once in the log).
    [[nodiscard]] bool saving() const;
    /// Whether the values are a temporary profile, the file being held by another program since the
    /// start; its changes are merged into the file once it can be read.
    [[nodiscard]] bool temporary() const { return temporary_; }
    /// Changes that the file does not hold yet.
    [[nodiscard]] std::size_t pendingWrites() const { return pending_.size(); }

    /// Raised when values changed under the game: the file could be read after a temporary profile,
    /// or a commit merged a change another program made.
    Signal<> reloaded;

    /// The store the game's facades use. With none set, a store in memory is made on first use and a
    /// warning logged: the game runs, but nothing persists.
    [[nodiscard]] static Preferences& current();
    /// Makes `store` the one current() returns; nullptr clears it. The caller keeps ownership.
    static void setCurrent(Preferences* store);

private:
    struct InMemory {};
    explicit Preferences(InMemory);

    void change(const std::string& key, std::optional<Value> value);
    [[nodiscard]] const Value* find(std::string_view key) const;
    [[nodiscard]] std::optional<Value> stored(std::string_view key) const;
    /// Sets or erases `key` in memory.
    void put(const std::string& key, const std::optional<Value>& value);
    [[nodiscard]] std::optional<Value> resolve(std::string_view key, const std::optional<Value>& storedValue,
                                               const PreferenceChange& change) const;
    bool commitWaiting(std::chrono::milliseconds wait, bool notify);
    void startTemporary(const std::string& why);
    /// Tries to read the file behind a temporary profile; whether the values changed.
    bool reload(std::chrono::milliseconds wait);
    void salvage(PreferenceValues read, const std::string& why);
    void mergeJournal();
    void keepInJournal();
    [[nodiscard]] std::filesystem::path goodCopy() const;

    std::filesystem::path path_;
    PreferenceValues values_;
    PreferenceChanges pending_;
    std::unique_ptr<PreferencesFile> file_; ///< null when nothing is saved
    Merge merge_;
    Waits waits_;
    bool temporary_ = false;
    bool journalMerged_ = false; ///< the journal's changes wait in pending_: it goes once they are written
    bool waiting_ = false;       ///< a "changes wait" line was logged and not yet answered
};
