#pragma once

#include "engine/core/Json.h"
#include "engine/core/Record.h"

// Included only by the source files that map records: everyone else reads and writes them
// through the declarations in Record.h and the instantiations JSON_RECORD makes.

/// A record member: read when present, else left at the record's default.
template <class T> void readMember(const Json& j, const char* name, T& out)
{
    if (!j.is_object()) {
        throw Json::type_error::create(302, "expected an object for a record", &j);
    }
    if (const auto it = j.find(name); it != j.end()) {
        try {
            readValue(*it, out);
        } catch (const Json::exception& e) {
            throw Json::other_error::create(501, memberError(name, e), &j);
        }
    }
}

/// Maps a plain record from and to a JSON object by field name, in the record's source file;
/// members absent from the object keep the record's defaults:
///     struct ManConfig { int id = 0; float hp = 100; };   // ManConfig.h
///     JSON_RECORD(ManConfig, id, hp)                      // ManConfig.cpp
/// Other files read and write it with parseRecord and dumpRecord (engine/core/Record.h).
#define JSON_RECORD_MEMBER_FROM(v1) readMember(nlohmann_json_j, #v1, nlohmann_json_t.v1);
#define JSON_RECORD(Type, ...)                                                                               \
    void to_json(Json& nlohmann_json_j, const Type& nlohmann_json_t)                                         \
    {                                                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    void from_json(const Json& nlohmann_json_j, Type& nlohmann_json_t)                                       \
    {                                                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(JSON_RECORD_MEMBER_FROM, __VA_ARGS__))                      \
    }                                                                                                        \
    template std::optional<Type> parseRecord<Type>(std::string_view, std::string*);                          \
    template std::string dumpRecord<Type>(const Type&);

template <class T> std::optional<T> parseRecord(std::string_view text, std::string* error)
{
    std::string why;
    std::optional<Json> json = parseJson(text, why);
    try {
        if (json) {
            T record{};
            readValue(*json, record);
            return record;
        }
    } catch (const Json::exception& e) {
        why = e.what();
    }
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

template <class T> std::string dumpRecord(const T& record)
{
    Json json;
    to_json(json, record);
    return dumpJson(json);
}
