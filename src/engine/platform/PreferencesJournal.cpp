/*
 * Stores a set of preference changes as a small SQLite database and reads it back. Writing passes
 * `fill` to PreferencesFile::writeWhole, which runs it on a temporary file and renames that into
 * place; reading goes through openChecked, then collects the rows. The insert, the select and the
 * column numbers used by both sides must change together: a base is bound at parameters 4 and 5
 * but read at columns 3 and 4, since SQLite counts columns from 0.
 */
#include "engine/platform/PreferencesJournal.h"

#include "engine/platform/PreferencesFile.h"
#include "engine/platform/SqliteStatement.h"

#include <sqlite3.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {
// A change's value and base each in one of two columns, both NULL for an absent key.
constexpr const char* schemaSql =
    "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
    "CREATE TABLE changes(key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT, base_ivalue INTEGER, "
    "base_svalue TEXT) WITHOUT ROWID";
constexpr const char* insertSql =
    "INSERT INTO changes(key, ivalue, svalue, base_ivalue, base_svalue) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* selectSql = "SELECT key, ivalue, svalue, base_ivalue, base_svalue FROM changes";

bool fill(sqlite3* db, const PreferenceChanges& changes)
{
    if (sqlite3_exec(db, schemaSql, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    SqliteStatement insert(db, insertSql);
    if (!insert.valid()) {
        return false;
    }
    for (const auto& [key, change] : changes) {
        const bool done = insert.bindText(1, key) && insert.bindValue(2, 3, change.value) &&
                          insert.bindValue(4, 5, change.base) && insert.step() == SQLITE_DONE;
        // Reset even after a failure; without it the next key's binds would be refused.
        insert.reset();
        if (!done) {
            return false;
        }
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

fs::path PreferencesJournal::pathFor(const fs::path& store)
{
    return fs::path(store).concat(".unsaved");
}

bool PreferencesJournal::write(const fs::path& file, const PreferenceChanges& changes, std::string& why)
{
    return PreferencesFile::writeWhole(
        file, [&](sqlite3* db) { return fill(db, changes); }, true, why);
}

std::optional<PreferenceChanges> PreferencesJournal::read(const fs::path& file, std::string& why)
{
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return PreferenceChanges{};
    }
    // Checked before opening, so that the whole-file check never runs on a huge file; exactly
    // MAX_FILE_SIZE still passes.
    if (const std::uintmax_t size = fs::file_size(file, ec); ec || size > MAX_FILE_SIZE) {
        why = ec ? ec.message() : "larger than " + std::to_string(MAX_FILE_SIZE) + " bytes";
        return std::nullopt;
    }
    sqlite3* db = PreferencesFile::openChecked(file, why);
    if (!db) {
        return std::nullopt;
    }
    PreferenceChanges changes;
    // Stays an error if the select cannot be prepared, so the loop never running is not taken for
    // an empty journal.
    int step = SQLITE_ERROR;
    {
        // The inner scope ends the statement before sqlite3_close, which refuses a connection with
        // live statements.
        SqliteStatement rows(db, selectSql);
        while (rows.valid() && (step = rows.step()) == SQLITE_ROW) {
            changes.insert_or_assign(rows.text(0), PreferenceChange{rows.value(3, 4), rows.value(1, 2)});
        }
    }
    if (step != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return step == SQLITE_DONE ? std::optional(std::move(changes)) : std::nullopt;
}
