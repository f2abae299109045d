#include "engine/platform/PreferencesSalvage.h"

#include "engine/platform/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

/// The page size the store is made with, when the damaged header gives none that SQLite allows.
constexpr std::size_t DEFAULT_PAGE_SIZE = 4096;

std::size_t pageSize(const std::string& file)
{
    if (file.size() < 100) {
        return DEFAULT_PAGE_SIZE;
    }
    // Big-endian at offset 16 of the header; 1 means 65536.
    const std::size_t size =
        static_cast<unsigned char>(file[16]) * 256u + static_cast<unsigned char>(file[17]);
    if (size == 1) {
        return 65536;
    }
    const bool powerOfTwo = size >= 512 && size <= 32768 && (size & (size - 1)) == 0;
    return powerOfTwo ? size : DEFAULT_PAGE_SIZE;
}

std::string tableName(std::size_t page)
{
    return "page" + std::to_string(page);
}

/// A database in memory whose first page names pages `first`..`last` as roots of tables shaped like
/// the store's; its bytes, one page long, or nothing if the schema does not fit in one page.
std::string schemaPage(std::size_t size, std::size_t first, std::size_t last)
{
    sqlite3* db = nullptr;
    std::string page;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        std::string sql = "PRAGMA page_size=" + std::to_string(size) + "; PRAGMA writable_schema=ON;";
        for (std::size_t n = first; n <= last; ++n) {
            const std::string name = tableName(n);
            sql += "INSERT INTO sqlite_schema VALUES('table', '" + name + "', '" + name + "', " +
                   std::to_string(n) + ", 'CREATE TABLE " + name +
                   "(key TEXT PRIMARY KEY NOT NULL, ivalue INTEGER, svalue TEXT) WITHOUT ROWID');";
        }
        sqlite3_int64 bytes = 0;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            if (unsigned char* image = sqlite3_serialize(db, "main", &bytes, 0)) {
                if (static_cast<std::size_t>(bytes) == size) {
                    page.assign(reinterpret_cast<const char*>(image), size);
                }
                sqlite3_free(image);
            }
        }
    }
    sqlite3_close(db);
    return page;
}

/// Reads the rows of tables `first`..`last` of the database `image` into `into`; the number added.
/// SQLite reads the bytes in place and writes nothing to them.
std::size_t readTables(std::string& image, std::size_t first, std::size_t last, PreferenceValues& into)
{
    sqlite3* db = nullptr;
    std::size_t added = 0;
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(image.data()), size, size,
                            SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
        for (std::size_t n = first; n <= last; ++n) {
            SqliteStatement rows(db, ("SELECT key, ivalue, svalue FROM " + tableName(n)).c_str());
            // A page of another kind, or a damaged one, stops at once or part way: keep what came.
            while (rows.valid() && rows.step() == SQLITE_ROW) {
                if (auto value = rows.value(1, 2)) {
                    added += into.emplace(rows.text(0), std::move(*value)).second ? 1 : 0;
                }
            }
        }
    }
    sqlite3_close(db);
    return added;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    }
}

} // namespace

std::size_t PreferencesSalvage::readPages(const std::filesystem::path& file, PreferenceValues& into)
{
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec || fileSize > MAX_FILE_SIZE) {
        return 0;
    }
    std::ifstream in(file, std::ios::binary);
    std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t size = pageSize(image);
    const std::size_t pages = image.size() / size;
    if (pages < 2) {
        return 0;
    }
    image.resize(pages * size);
    // Tables named on one schema page: a row takes under 150 bytes.
    const std::size_t batch = std::max<std::size_t>(1, (size - 200) / 150);
    std::size_t added = 0;
    for (std::size_t first = 2; first <= pages; first += batch) {
        const std::size_t last = std::min(pages, first + batch - 1);
        const std::string schema = schemaPage(size, first, last);
        if (schema.empty()) {
            continue;
        }
        image.replace(0, size, schema);
        // The header's page count, so that every page is read (the schema page's own says 1).
        putBigEndian(image, 28, static_cast<std::uint32_t>(pages));
        added += readTables(image, first, last, into);
    }
    return added;
}
