// The template loader on any text: JSON with comments, nested as deep as it likes, read as a tree.
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<Json> json = parseJson(text, error, true);
    if (!json) {
        return 0;
    }
    const auto tree = Template::parse(std::move(*json), "fuzz", error);
    if (tree) {
        // Reading every plain kind of value a component reads must throw only JSON errors.
        for (const Template::ComponentSpec& c : tree->root().components) {
            for (const auto& [key, value] : c.fields->items()) {
                try {
                    float f = 0;
                    readValue(value, f);
                } catch (const Json::exception&) {
                }
                try {
                    int i = 0;
                    readValue(value, i);
                } catch (const Json::exception&) {
                }
                try {
                    std::vector<Vec2> points;
                    readValue(value, points);
                } catch (const Json::exception&) {
                }
                try {
                    Color color;
                    readValue(value, color);
                } catch (const Json::exception&) {
                }
            }
        }
    }
    return 0;
}
