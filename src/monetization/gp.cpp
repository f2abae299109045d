/*
 * Joins `goGP` to the button's click, then picks the store link by platform at each tap.
 */
#include "monetization/gp.h"

#include "engine/platform/Application.h"
#include "engine/ui/Toast.h"
#include "fight/SoundManager.h"
#include "monetization/LinkButton.h"

void gp::awake()
{
    joinButtonClick(*this, &gp::goGP);
}

void gp::goGP()
{
    SoundManager::instance().playClick();
    // An empty link is the sign for a platform without a store, and the player gets a toast
    // instead.
    if (const std::string link = storeLink(Application::platform()); !link.empty()) {
        GameLinks::open(link);
    } else {
        Toast::show(std::string(NO_STORE));
    }
}

std::string gp::storeLink(const std::string& platform)
{
    // Platform names are compared exactly, including case.
    if (platform == "Android") {
        return std::string(ANDROID_PREFIX) + Application::identifier();
    }
    if (platform == "iOS") {
        return std::string(IPHONE_LINK);
    }
    return {};
}
