/*
 * Shows the character whose id is stored for player 1 and turns the buttons into scene loads, with
 * the click sound first. Level selection, character selection and back share leaveTo, which calls
 * for an interstitial after it has requested the scene; continueGame loads the battle scene
 * directly and shows none.
 */
#include "screens/PrepareOneController.h"

#include "battle/BattleSession.h"
#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

void PrepareOneController::start()
{
    const Character& character = CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    if (Image* picture = man.get()) {
        picture->setSprite(Sprite::load(character.image));
    }
    if (Text* label = name.get()) {
        label->setText(character.name);
    }
    // A scene set before this runs is kept; only an empty one becomes home, so back has a scene to
    // load.
    if (backScene.empty()) {
        backScene = Constants::Scene::SCENE_HOME;
    }
}

void PrepareOneController::leaveTo(const std::string& scene)
{
    engine().scenes().loadScene(scene);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}

void PrepareOneController::continueGame()
{
    SoundManager::instance().playClick();
    engine().scenes().loadScene(BattleSession::enterChosenSolo().scene);
}

void PrepareOneController::selectLevel()
{
    SoundManager::instance().playClick();
    leaveTo(std::string(Constants::Scene::SCENE_LEVEL_SELECT));
}

void PrepareOneController::changeCharacter()
{
    SoundManager::instance().playClick();
    // Stored ahead of the scene request, so the path is in place before the character screen
    // starts.
    Data::saveCharacterSelectPath(std::string(Constants::Scene::SCENE_PREPARE_ONE));
    leaveTo(std::string(Constants::Scene::SCENE_CHARACTER_SELECT));
}

void PrepareOneController::back()
{
    SoundManager::instance().playClick();
    leaveTo(backScene);
}
