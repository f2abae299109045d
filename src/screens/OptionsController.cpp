#include "screens/OptionsController.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Data.h"
#include "widgets/Toggle.h"

void OptionsController::start()
{
    // Each switch opens on the stored value, without a click or a write; a tap clicks, stores and
    // applies, in that order: the tap that turns sound effects off is still heard.
    const auto bind = [](Toggle* toggle, bool stored, void (*save)(bool), void (SoundManager::*apply)()) {
        if (!toggle) {
            return;
        }
        toggle->setIsOn(stored);
        toggle->onValueChanged.attach([save, apply](bool on) {
            SoundManager& manager = SoundManager::instance();
            manager.playClick();
            save(on);
            if (apply) {
                (manager.*apply)();
            }
        }); // ends with the switch
    };
    bind(music.get(), Data::getMusicOn(), &Data::saveMusicOn, &SoundManager::updateMusic);
    bind(sound.get(), Data::getSoundOn(), &Data::saveSoundOn, &SoundManager::updateSound);
    // Battles read the shake switch at every blow: nothing to apply here.
    bind(screenShake.get(), Data::getScreenShakeOn(), &Data::saveScreenShakeOn, nullptr);
}

void OptionsController::back()
{
    SoundManager::instance().playClick();
    engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}
