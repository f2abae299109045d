/*
 * Collects a run's named figures in one JSON object kept with the current Context, and writes it
 * as indented text ending in a newline.
 */
#include "engine/platform/Report.h"

#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/platform/Files.h"

namespace {
/// The run's figures so far.
struct Figures {
    Json json = Json::object();
};
} // namespace

Json& Report::figures()
{
    return Context::current().get<Figures>().json;
}

void Report::set(std::string_view key, Json value)
{
    figures()[std::string(key)] = std::move(value);
}

bool Report::write(const std::filesystem::path& file)
{
    return Files::writeText(file, dumpJson(figures(), 2) + "\n");
}
