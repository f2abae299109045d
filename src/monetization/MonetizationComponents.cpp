/*
 * Ties each monetization component type to the text name that templates use for it. The names
 * match the class spellings exactly, odd ones included; changing one here breaks the templates
 * that still use the old text.
 */
#include "monetization/MonetizationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "monetization/AdsControl.h"
#include "monetization/AdsQuilloBest.h"
#include "monetization/FbAnalytics.h"
#include "monetization/ReviewManger.h"
#include "monetization/SplQuillo.h"
#include "monetization/UmengManager.h"
#include "monetization/fb.h"
#include "monetization/gp.h"

void registerMonetizationComponents(ComponentRegistry& registry)
{
    registry.add<AdsQuilloBest>("AdsQuilloBest");
    registry.add<AdsControl>("AdsControl");
    registry.add<ReviewManger>("ReviewManger");
    registry.add<SplQuillo>("SplQuillo");
    registry.add<FbAnalytics>("FbAnalytics");
    registry.add<UmengManager>("UmengManager");
    registry.add<fb>("fb");
    registry.add<gp>("gp");
}
