#pragma once

#include <filesystem>
#include <memory>
#include <string>

/// The game's key-value preference store: integers and texts under text keys, kept in one SQLite file
/// in the data directory. A key holds one value at a time; the last write decides whether it is an
/// integer or a text, and reading it as the other kind gives the default.
///
/// Every write is on disk when the call returns, so there is nothing to flush. A missing, corrupt or
/// foreign file never stops the game: the bad file is moved aside as "<name>.corrupt-<unix time>", an
/// error is logged and a fresh store starts with every key absent. If no file can be written at all the
/// store logs an error and keeps its values in memory for this run.
///
/// Main thread only.
class Preferences {
public:
    /// Opens the store in `file`, creating it and its directory if needed. Never throws.
    explicit Preferences(std::filesystem::path file);
    /// Closes the file; stops being current() if it was.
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

    /// The store the game's facades use. With none set, a store in memory is made on first use and a
    /// warning logged: the game runs, but nothing persists.
    [[nodiscard]] static Preferences& current();
    /// Makes `store` the one current() returns; nullptr clears it. The caller keeps ownership.
    static void setCurrent(Preferences* store);

private:
    struct InMemory {};
    explicit Preferences(InMemory);

    struct Database;
    std::unique_ptr<Database> db;
};
