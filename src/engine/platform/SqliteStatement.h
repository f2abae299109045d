#pragma once

#include "engine/platform/PreferenceValue.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

/// One prepared SQLite statement of the preference store's files, finalized when it goes. Texts are
/// bound and read with their lengths, so they keep any bytes, '\0' included.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Whether the statement compiled; the reason is the connection's error.
    [[nodiscard]] bool valid() const { return statement_ != nullptr; }
    /// sqlite3_step's result code.
    int step();
    /// Unlocks the statement and drops its bindings, ready for the next use.
    void reset();

    bool bindText(int parameter, std::string_view text);
    /// Binds `value` to the integer or the text parameter and leaves the other NULL; nothing binds both NULL.
    bool bindValue(int intParameter, int textParameter, const std::optional<PreferenceValue>& value);

    /// The text of column `column` of the current row; empty for NULL.
    [[nodiscard]] std::string text(int column) const;
    /// The value held by one of two columns of the current row: the integer column if it holds an
    /// integer, else the text column if it holds a text, else nothing.
    [[nodiscard]] std::optional<PreferenceValue> value(int intColumn, int textColumn) const;
    /// Whether both columns are NULL.
    [[nodiscard]] bool bothNull(int intColumn, int textColumn) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};
