#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

/// The game's key-value preference store: integers and texts under text keys, kept in one SQLite file
/// in the data directory. A key holds one value at a time; the last write decides whether it is an
/// integer or a text, and reading it as the other kind gives the default.
///
/// The file is the game's own: it is read once when the store opens, reads are answered from memory,
/// and every write that changes something goes to memory and then straight to the file, on disk when the
/// call returns (one that changes nothing writes nothing). A value
/// that could not be read is never replaced by a default and written back:
/// - while another program holds the file, writes wait in a queue, newest value per key, and are retried
///   without waiting (retryPending(), once a frame, and with every change);
/// - a read-only file or folder, or a file that cannot be read at all, keeps what could be read in memory
///   for this run, and one log line says that nothing will be saved;
/// - a damaged file gives up every value that can still be read into a fresh store, and the damaged file
///   is moved aside as "<name>.corrupt-<unix time>".
/// Integers are stored in 64 bits; one beyond the int range reads as the nearest int.
///
/// Main thread only.
class Preferences {
public:
    /// Opens the store in `file`, creating it and its directory if needed. Never throws.
    explicit Preferences(std::filesystem::path file);
    /// Makes a last attempt at queued writes, waiting a moment for a busy file, and closes it; stops being
    /// current() if it was.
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

    /// Whether writes reach the file this run (false: in memory only, said once in the log).
    [[nodiscard]] bool saving() const;
    /// Changes that wait for a busy file.
    [[nodiscard]] std::size_t pendingWrites() const;
    /// Tries once, without waiting, to write the changes that wait for a busy file.
    void retryPending();
    /// retryPending() on the current store, if one is set; the frame loop calls it.
    static void retryCurrentPending();

    /// The store the game's facades use. With none set, a store in memory is made on first use and a
    /// warning logged: the game runs, but nothing persists.
    [[nodiscard]] static Preferences& current();
    /// Makes `store` the one current() returns; nullptr clears it. The caller keeps ownership.
    static void setCurrent(Preferences* store);

private:
    using Value = std::variant<std::int64_t, std::string>;

    struct InMemory {};
    explicit Preferences(InMemory);

    void change(const std::string& key, std::optional<Value> value);
    [[nodiscard]] const Value* find(const std::string& key) const;

    struct Database;
    std::map<std::string, Value, std::less<>> values;
    std::unique_ptr<Database> db; // null when nothing is saved
};
