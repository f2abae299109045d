// The run report on texts of any bytes, as the start-up document or the store may hand them over:
// the report is always written and reads back as JSON, every text that was UTF-8 exactly as it was.
#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {
std::filesystem::path folder;

/// Whether nlohmann writes `text` as it is (it throws on bytes that are not UTF-8).
bool isUtf8(const std::string& text)
{
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "report-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    folder = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Context context; // each input a run of its own: nothing carries over
    // Lines of the input are the texts: names of figures, an app key, the scenes taken.
    std::vector<std::string> texts;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t begin = 0; begin <= input.size() && texts.size() < 64;) {
        const std::size_t end = std::min(input.find('\n', begin), input.size());
        texts.emplace_back(input.substr(begin, end - begin));
        begin = end + 1;
    }
    Report::figures() = Json::object();
    bool allUtf8 = true;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        allUtf8 = allUtf8 && isUtf8(texts[i]);
        Report::set(texts[i], Json{{"appKey", texts[i]}, {"requests", i}});
    }
    Report::set("sceneHistory", texts);
    const std::filesystem::path file = folder / "report.json";
    if (!Report::write(file)) {
        std::abort();
    }
    std::string error;
    const std::optional<std::string> text = Files::readText(file);
    const std::optional<Json> back = text ? parseJson(*text, error) : std::nullopt;
    if (!back || !back->is_object() || !back->contains("sceneHistory") ||
        back->at("sceneHistory").size() != texts.size() || (allUtf8 && *back != Report::figures())) {
        std::abort();
    }
    return 0;
}
