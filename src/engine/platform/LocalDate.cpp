#include "engine/platform/LocalDate.h"

#include <ctime>

namespace {
std::optional<LocalDate>& fixedDay()
{
    static std::optional<LocalDate> day;
    return day;
}
} // namespace

LocalDate LocalDate::today()
{
    if (fixedDay()) {
        return *fixedDay();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void LocalDate::setToday(std::optional<LocalDate> day)
{
    fixedDay() = day;
}
