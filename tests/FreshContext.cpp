#include "FreshContext.h"

namespace {
// Registered before main runs the tests; gtest owns the listener from here on.
[[maybe_unused]] const bool installed = FreshContext::install();
} // namespace
