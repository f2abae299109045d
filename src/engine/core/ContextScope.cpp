/*
 * Swaps the current context on construction and puts the earlier one back on destruction.
 */
#include "engine/core/ContextScope.h"

#include "engine/core/Context.h"

ContextScope::ContextScope(Context& context) : previous_(Context::exchangeCurrent(&context)) {}

ContextScope::~ContextScope()
{
    Context::exchangeCurrent(previous_);
}
