/*
 * Turns the cached JSON text into a pacing record and keeps it for the run. `init` reads the file
 * and stores what `parse` returns; `parse` starts from the defaults and lets the `readValue`
 * overloads overwrite a field only once its value has passed every check. `Instance` gives null
 * until `init` has run.
 */
#include "monetization/RemoteConfig.h"

#include "engine/core/Context.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "services/FileHelper.h"
#include "services/PathHelper.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

/// The run's record, read from the cache file on first use.
struct Record {
    std::unique_ptr<RemoteConfig> record;
};

std::unique_ptr<RemoteConfig>& instance()
{
    return Context::current().get<Record>().record;
}

void warn(std::string_view key, std::string_view why)
{
    Log::warning("RemoteConfig: \"" + std::string(key) + "\" in the cache file " + std::string(why) +
                 "; the default stays");
}

void readValue(const Json& object, std::string_view key, float& out)
{
    // A missing key is no error: the field keeps its default without a warning.
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    // The range is checked as a double before narrowing: 1e39 is finite as a double but too large
    // for a float.
    if (!found->is_number() || !std::isfinite(found->get<double>()) ||
        std::fabs(found->get<double>()) > std::numeric_limits<float>::max()) {
        warn(key, "is not a finite number");
        return;
    }
    out = found->get<float>();
}

void readValue(const Json& object, std::string_view key, std::int32_t& out)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    // A number written with a fraction part still counts when that part is zero: 3.0 is taken as
    // 3, while 3.5 is refused.
    const bool whole =
        found->is_number_integer() || (found->is_number_float() && std::isfinite(found->get<double>()) &&
                                       found->get<double>() == std::trunc(found->get<double>()));
    if (!whole) {
        warn(key, "is not a whole number");
        return;
    }
    // A double holds every 32-bit integer exactly, so the limits compare correctly, and 3000000000
    // is refused before the cast could overflow.
    const double value = found->get<double>();
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        warn(key, "is out of range");
        return;
    }
    out = static_cast<std::int32_t>(found->is_number_integer() ? found->get<long long>() : value);
}

} // namespace

const RemoteConfig* RemoteConfig::Instance()
{
    return instance().get();
}

void RemoteConfig::init()
{
    const std::optional<std::string> text = FileHelper::readAllText(PathHelper::CACHE_REMOTE_CONFIG_FILE());
    // The old record is destroyed here, so a pointer taken from `Instance` earlier must not be
    // used after another `init`.
    instance() = std::make_unique<RemoteConfig>(text ? parse(*text) : RemoteConfig{});
}

RemoteConfig RemoteConfig::parse(std::string_view text)
{
    RemoteConfig record;
    // With exceptions turned off, malformed text yields a discarded value, which fails the object
    // check below like an array or a number would.
    const Json object = Json::parse(text, nullptr, false);
    if (!object.is_object()) {
        Log::warning("RemoteConfig: the cache file is not a JSON object; the defaults are used");
        return record;
    }
    readValue(object, "interstitial_pause_interval", record.interstitial_pause_interval);
    readValue(object, "interstitial_level_interval", record.interstitial_level_interval);
    readValue(object, "interstitial_level_show", record.interstitial_level_show);
    readValue(object, "interstitial_time_interval", record.interstitial_time_interval);
    return record;
}
