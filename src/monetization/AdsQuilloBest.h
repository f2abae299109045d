#pragma once

#include "engine/core/Component.h"

/// The ad manager the screens ask for ads on the way between scenes. For now only its shell: no
/// scene carries one, so `Instence` stays null and every caller, which tests it before use, asks
/// for nothing.
class AdsQuilloBest final : public Component {
public:
    /// The registered ad manager; null while none exists.
    [[nodiscard]] static AdsQuilloBest* Instence() { return instence; }

    /// Asks the ad service to load and show a banner at the top of the screen.
    void LoadBanner();
    /// Asks the ad service to hide the banner.
    void hideBanner();
    /// Asks the ad service to show an interstitial.
    void Showinterstitialplay();
    /// Asks the ad service to show a rewarded video; the caller grants no reward.
    void Showrewarded();

protected:
    /// Registers this manager, unless a live one is registered already.
    void awake() override;
    /// Unregisters this manager.
    void onDestroy() override;

private:
    static inline AdsQuilloBest* instence = nullptr;
};
