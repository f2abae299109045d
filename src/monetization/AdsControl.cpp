/*
 * Keeps the run's ad-event facade in the context, where Instance() finds it.
 */
#include "monetization/AdsControl.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace {
/// The run's registered facade.
struct Registered {
    Ref<AdsControl> instance;
};
} // namespace

AdsControl* AdsControl::Instance()
{
    Context* context = Context::currentOrNull();
    return context ? context->get<Registered>().instance.get() : nullptr;
}

void AdsControl::awake()
{
    Ref<AdsControl>& _instance = Context::current().get<Registered>().instance;
    // The first live facade keeps the slot; once it is destroyed the reference tests false and a
    // later one can register.
    if (_instance && _instance.get() != this) {
        Log::warning("AdsControl: a facade is registered already; this one stays unregistered");
        return;
    }
    _instance = this;
}
