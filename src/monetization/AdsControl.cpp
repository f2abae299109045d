#include "monetization/AdsControl.h"

#include "engine/core/Log.h"

void AdsControl::awake()
{
    if (_instance && _instance.get() != this) {
        Log::warning("AdsControl: a facade is registered already; this one stays unregistered");
        return;
    }
    _instance = this;
}
