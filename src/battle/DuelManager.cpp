/*
 * Stages one fight and keeps its tally. build lays out the arena, camera and manager; awake spawns
 * both fighters, ties them to the HUD and picks who steers the player; start opens the fight. From
 * then on callbacks drive it: the attack listeners feed countBlow, DIE_MAN feeds onManEntityDie,
 * and the first death schedules showResult. The outcome goes to the HUD message and to the Report,
 * after which the scene loads anew, or the application quits when headless.
 */
#include "battle/DuelManager.h"

#include "battle/Autopilot.h"
#include "battle/BattleStage.h"
#include "battle/BlowFeedback.h"
#include "battle/CameraResize.h"
#include "battle/DragSteering.h"
#include "battle/FighterSpawn.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Report.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "fight/SoundManager.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

namespace {
constexpr Vec2 PLAYER_START{-6, 0};
constexpr Vec2 ENEMY_START{6, 0};
constexpr float DUEL_HP = 100;

// Gives null when the root, the object at the path or its component is absent, so a HUD that
// failed to load needs no checks before the lookup.
template <class T> T* componentAt(GameObject* root, const char* path)
{
    GameObject* o = root ? root->find(path) : nullptr;
    return o ? o->getComponent<T>() : nullptr;
}
} // namespace

void DuelManager::build(Engine& engine)
{
    if (const auto arena = Resources::loadTemplate("Arena/arena")) {
        engine.instantiate(*arena);
    }
    GameObject* camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->setPosition({0, 0, -10});
    auto* view = camera->addComponent<Camera>();
    view->orthographicSize = CameraResize::minSize;
    view->backgroundColor = BattleStage::ARENA_OUTSIDE;
    // The framing component is put on the camera ahead of the manager because awake looks it up to
    // hand over the fighters.
    camera->addComponent<CameraResize>();
    engine.createObject("BlowFeedback")->addComponent<BlowFeedback>();

    GameObject* manager = engine.createObject("Duel");
    manager->addComponent<DuelManager>();
}

void DuelManager::awake()
{
    dieSubscription_ = EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Subscribe(
        this, &DuelManager::onManEntityDie);
    // Baseline for the report: publishFigures subtracts it, so a start at 120 coins and a present
    // 150 give 30.
    coinsAtStart_ = Data::getCoins();
    startTime_ = Time::time();
    Time::setTimeScale(1);

    // The HUD has to exist before the fighters, since spawn looks up their health bars and name
    // texts in it.
    if (const auto hud = Resources::loadTemplate("UI/DuelHud")) {
        hud_ = engine().instantiate(*hud);
    }
    playerCharacter_ = Autopilot::requests().player1
                           ? &CharacterManager::getRandomCharacter()
                           : &CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    enemyCharacter_ = &CharacterManager::getRandomCharacter();
    GameObject* player = spawn(*playerCharacter_, true, PLAYER_START);
    GameObject* enemy = spawn(*enemyCharacter_, false, ENEMY_START);
    // With a fighter missing, the setup ends here: no framing, no steering and no first figures.
    if (!player || !enemy) {
        return;
    }
    FighterSpawn::recolorIfSame(*enemy_, *playerCharacter_,
                                Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1));
    enemy_->players = {player};

    if (auto* camera = engine().findObjectOfType<CameraResize>()) {
        camera->manEntity = {player, enemy};
    }
    // The player's fighter gets one source of steering, either the autopilot or the drag, not
    // both.
    if (Autopilot::requests().player1) {
        gameObject().addComponent<Autopilot>();
    } else {
        gameObject().addComponent<DragSteering>()->player = player_.get();
    }
    // Published once before the first blow, so the report has all its figures, with zero blows and
    // damage, from the outset.
    publishFigures();
}

void DuelManager::start()
{
    // No countdown in a duel: the camera frames the fight at once.
    EventService::Instance().GetEvent<MessageImp::COUNT_DOWN_FINISH>().Publish();
    SoundManager::instance().playBgMusic(true);
    say("FIGHT!");
    invoke("clearMessage", 1, [this] { say(""); });
}

// Creates one fighter and ties it to its side of the HUD. Also fills player_ or enemy_ according
// to the type that came back, which awake relies on afterwards. Returns null when no fighter could
// be made.
GameObject* DuelManager::spawn(const Character& character, bool isPlayer, Vec2 at)
{
    using Role = FighterSpawn::Role;
    Man* man =
        FighterSpawn::spawn(engine(), character, isPlayer ? Role::Player : Role::AI, Vec3{at.x, at.y, 0});
    if (!man) {
        return nullptr;
    }
    GameObject* hud = hud_.get();
    if (auto* player = dynamic_cast<ManPlayer*>(man)) {
        player->HPSlider = componentAt<Image>(hud, "playerBar/fill");
        player->comboTip = componentAt<Text>(hud, "combo");
        player_ = player;
    } else if (auto* ai = dynamic_cast<ManAI*>(man)) {
        ai->HPSlider = componentAt<Image>(hud, "enemyBar/fill");
        enemy_ = ai;
    }
    // Current and base health are set together, so both sides start with a full 100 whatever the
    // character.
    man->HP = man->HP_BASE = DUEL_HP;
    const int side = isPlayer ? 0 : 1;
    man->setAttackListener([this, side](Man& target, FightCollider& struck, FightCollider& striking, Vec3) {
        // The three factors multiply: a struck rate of 1.5, an attack of 10 and a target rate of
        // 0.8 count as 12 damage. side is that of the fighter carrying the listener, so the sum is
        // damage dealt, not taken.
        countBlow(side, target, struck.damageRate * striking.attackDamage * target.damageRate);
    });
    if (Text* name = componentAt<Text>(hud, isPlayer ? "playerBar/name" : "enemyBar/name")) {
        name->setText(isPlayer ? "YOU · " + character.name : character.name);
    }
    return &man->gameObject();
}

void DuelManager::countBlow(int side, Man& /*target*/, float damage)
{
    ++blows_[side];
    damage_[side] += damage;
    publishFigures();
}

void DuelManager::onManEntityDie(Man& man)
{
    // Each death is recorded, also one after the decision; -1 stands for a fighter without a
    // character.
    deaths_.push_back(
        {man.gameObject().tag(), man.character ? man.character->id : -1, Time::time() - startTime_});
    publishFigures();
    // The result is scheduled by the first death alone; a second one inside the delay must not
    // start another showResult.
    if (!decided_) {
        decided_ = true;
        invoke("showResult", RESULT_DELAY, [this] { showResult(); });
    }
}

// Judges by who is alive now, not by who died first. If the player falls at 30 s and the enemy at
// 31 s, the result at 32 s is a draw and the winner is "none".
void DuelManager::showResult()
{
    const bool playerAlive = player_ && player_->isAlive();
    const bool enemyAlive = enemy_ && enemy_->isAlive();
    say(playerAlive && !enemyAlive ? "YOU WIN!" : (!playerAlive && enemyAlive ? "K.O." : "DRAW"));
    Report::set("winner",
                playerAlive && !enemyAlive ? "player" : (!playerAlive && enemyAlive ? "enemy" : "none"));
    publishFigures();
    // Without a window nobody watches the result, so the run ends here, after the final figures
    // are published.
    if (Application::isHeadless()) {
        Application::quit();
        return;
    }
    invoke("nextDuel", NEXT_DUEL_DELAY, [this] { engine().scenes().loadScene(SCENE_NAME); });
}

void DuelManager::say(const std::string& text)
{
    if (Text* message = componentAt<Text>(hud_.get(), "message")) {
        message->setText(text);
    }
}

// Sets each figure anew from the running totals, so calling it again replaces the earlier values
// and adds nothing twice.
void DuelManager::publishFigures() const
{
    Report::set("playerCharacter", playerCharacter_ ? playerCharacter_->id : -1);
    Report::set("enemyCharacter", enemyCharacter_ ? enemyCharacter_->id : -1);
    Report::set("blows", {{"player", blows_[0]}, {"enemy", blows_[1]}});
    Report::set("damage", {{"player", damage_[0]}, {"enemy", damage_[1]}});
    Json deaths = Json::array();
    for (const Death& d : deaths_) {
        deaths.push_back({{"tag", d.tag}, {"character", d.character}, {"gameTime", d.gameTime}});
    }
    Report::set("deaths", std::move(deaths));
    Report::set("coins", Data::getCoins() - coinsAtStart_);
}
