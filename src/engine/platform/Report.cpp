#include "engine/platform/Report.h"

#include "engine/core/Json.h"
#include "engine/platform/Files.h"

Json& Report::figures()
{
    static Json figures = Json::object();
    return figures;
}

void Report::set(std::string_view key, Json value)
{
    figures()[std::string(key)] = std::move(value);
}

bool Report::write(const std::filesystem::path& file)
{
    return Files::writeText(file, dumpJson(figures(), 2) + "\n");
}
