/*
 * Wraps one compiled statement from preparation to finalizing. Callers bind parameters, step, read
 * the current row's columns, then reset before the next round. A preference value is spread over
 * an integer slot and a text slot, and `bindValue`, `value` and `bothNull` share that layout.
 */
#include "engine/platform/SqliteStatement.h"

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    // The error stays readable through the connection after finalizing.
    sqlite3_finalize(statement_);
}

int SqliteStatement::step()
{
    return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

void SqliteStatement::reset()
{
    // Resetting alone keeps old bindings; without the clear, a parameter that `bindValue` skips
    // would carry the previous round's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::bindText(int parameter, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
    return sqlite3_bind_text64(statement_, parameter, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::bindValue(int intParameter, int textParameter,
                                const std::optional<PreferenceValue>& value)
{
    // Binds nothing, so both parameters are NULL only if still unbound, as after construction or
    // `reset`.
    if (!value) {
        return true;
    }
    if (const auto* number = std::get_if<std::int64_t>(&*value)) {
        return sqlite3_bind_int64(statement_, intParameter, *number) == SQLITE_OK;
    }
    return bindText(textParameter, std::get<std::string>(*value));
}

std::string SqliteStatement::text(int column) const
{
    // Text pointer first, then its length, as SQLite asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

std::optional<PreferenceValue> SqliteStatement::value(int intColumn, int textColumn) const
{
    // Columns (7, NULL) give 7 and (NULL, "a") gives "a"; a real or a blob in both gives nothing,
    // which `bothNull` tells apart from NULLs.
    if (sqlite3_column_type(statement_, intColumn) == SQLITE_INTEGER) {
        return PreferenceValue(std::int64_t{sqlite3_column_int64(statement_, intColumn)});
    }
    if (sqlite3_column_type(statement_, textColumn) == SQLITE_TEXT) {
        return PreferenceValue(text(textColumn));
    }
    return std::nullopt;
}

bool SqliteStatement::bothNull(int intColumn, int textColumn) const
{
    return sqlite3_column_type(statement_, intColumn) == SQLITE_NULL &&
           sqlite3_column_type(statement_, textColumn) == SQLITE_NULL;
}
