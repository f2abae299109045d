#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Reads one record of a type mapped with JSON_RECORD (in the record's source file) from `text`.
/// On malformed text, a member of the wrong type or a number out of the member's range, returns
/// nothing and, when given, says why in `error`.
template <class T> std::optional<T> parseRecord(std::string_view text, std::string* error = nullptr);

/// The record as one line of JSON, members by name.
template <class T> std::string dumpRecord(const T& record);
