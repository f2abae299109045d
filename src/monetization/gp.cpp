#include "monetization/gp.h"

#include "engine/platform/Application.h"
#include "engine/platform/UrlOpener.h"
#include "fight/SoundManager.h"
#include "monetization/LinkButton.h"

void gp::awake()
{
    joinButtonClick(*this, &gp::goGP);
}

void gp::goGP()
{
    SoundManager::instance().playClick();
    if (const std::string link = storeLink(Application::platform()); !link.empty()) {
        UrlOpener::open(link);
    }
}

std::string gp::storeLink(const std::string& platform)
{
    if (platform == "Android") {
        return ANDROID_PREFIX + Application::identifier();
    }
    if (platform == "iOS") {
        return IPHONE_LINK;
    }
    return {};
}
