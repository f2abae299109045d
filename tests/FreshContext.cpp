#include "FreshContext.h"

namespace {
/// Once per test binary, before main runs the tests.
const bool installed = FreshContext::install();
} // namespace
