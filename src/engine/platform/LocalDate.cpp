#include "engine/platform/LocalDate.h"

#include "engine/core/Context.h"

#include <ctime>

namespace {
/// The day a run is told it is (a tape's), in place of the clock's.
struct FixedDay {
    std::optional<LocalDate> day;
};

} // namespace

LocalDate LocalDate::today()
{
    const Context* context = Context::currentOrNull();
    if (const FixedDay* fixed = context ? context->find<FixedDay>() : nullptr; fixed && fixed->day) {
        return *fixed->day;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void LocalDate::setToday(std::optional<LocalDate> day)
{
    Context::current().get<FixedDay>().day = day;
}
