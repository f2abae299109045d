#include "screens/OptionsController.h"

#include "engine/core/Engine.h"
#include "fight/Constants.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Data.h"
#include "widgets/Toggle.h"

void OptionsController::start()
{
    Toggle* musicSwitch = music.get();
    Toggle* soundSwitch = sound.get();
    if (musicSwitch) {
        musicSwitch->setIsOn(Data::getMusicOn());
        musicSwitch->addValueChanged([](bool on) {
            SoundManager& manager = SoundManager::instance();
            manager.playClick();
            Data::saveMusicOn(on);
            manager.updateMusic();
        });
    }
    if (soundSwitch) {
        soundSwitch->setIsOn(Data::getSoundOn());
        // The click comes before the new setting: the tap that turns sound off is still heard.
        soundSwitch->addValueChanged([](bool on) {
            SoundManager& manager = SoundManager::instance();
            manager.playClick();
            Data::saveSoundOn(on);
            manager.updateSound();
        });
    }
}

void OptionsController::back()
{
    SoundManager::instance().playClick();
    engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}
