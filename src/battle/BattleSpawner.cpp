/*
 * Ties the fighters that FighterSpawn makes to the battle HUD, the camera and the drag pad.
 * spawnPlayer stores the character that spawnEnemy compares with, so an enemy spawned before it
 * gets no tint. Hits reach the pop-up bar through showAttackHP, which restarts the timer that
 * hides it again.
 */
#include "battle/BattleSpawner.h"

#include "battle/CameraResize.h"
#include "battle/EnemyLabel.h"
#include "battle/FighterSpawn.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/Character.h"

namespace {
constexpr const char* HIDE_ATTACK_HP = "hideAttackHP";
} // namespace

void BattleSpawner::readFields(const Fields& fields)
{
    fields.read("HPSliderPlayer", HPSliderPlayer);
    fields.read("HPSliderAIObj", HPSliderAIObj);
    fields.read("headPlayer", headPlayer);
    fields.read("comboTip", comboTip);
    fields.read("namePlayer", namePlayer);
    fields.read("contoller", contoller);
    fields.read("contollerDot", contollerDot);
}

void BattleSpawner::awake()
{
    material1 = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
    // Looked up once, so the CameraResize has to exist before this component awakes. Otherwise
    // registerWithCamera skips its work and fighters spawn unframed.
    camera_ = engine().findObjectOfType<CameraResize>();
}

void BattleSpawner::onDestroy()
{
    // Drops the pending hide, whose lambda holds a raw this.
    cancelInvoke();
}

ManPlayer* BattleSpawner::spawnPlayer(const Character& character, Vec3 at, float bodyScale)
{
    // Kept as a pointer, so the character has to outlive this spawner. It is set before the spawn,
    // so enemies are compared with it even when the player's template turns out unusable.
    playerCharacter_ = &character;
    auto* player = dynamic_cast<ManPlayer*>(
        FighterSpawn::spawn(engine(), character, FighterSpawn::Role::Player, at, bodyScale));
    if (!player) {
        return nullptr;
    }
    manPlayer = player;
    player->HPSlider = HPSliderPlayer;
    player->comboTip = comboTip;
    if (Text* name = namePlayer.get()) {
        name->setText(character.name);
    }
    FighterSpawn::showHead(headPlayer.get(), character);
    // The listener only forwards to the virtual onPlayerAttack, so the effect of a blow is up to
    // the derived spawner.
    player->setAttackListener([this](Man& target, FightCollider& struck, FightCollider& striking, Vec3 hit) {
        onPlayerAttack(target, struck, striking, hit);
    });
    registerWithCamera(&player->gameObject());
    return player;
}

ManAI* BattleSpawner::spawnEnemy(const Character& character, Vec3 at, float bodyScale)
{
    auto* ai =
        dynamic_cast<ManAI*>(FighterSpawn::spawn(engine(), character, FighterSpawn::Role::AI, at, bodyScale));
    if (!ai) {
        return nullptr;
    }
    // Before the parts' first frame, which takes the tint as the colour a hit flash returns to.
    if (playerCharacter_) {
        FighterSpawn::recolorIfSame(*ai, *playerCharacter_, material1);
    }
    registerWithCamera(&ai->gameObject());
    return ai;
}

void BattleSpawner::joinCrowd(ManAI& ai)
{
    ai.attackAvoid.emplace_back(Constants::Tag::TAG_AI);
    EnemyLabel::attach(engine(), ai);
}

void BattleSpawner::registerWithCamera(GameObject* fighter)
{
    if (CameraResize* camera = camera_.get()) {
        camera->manEntity.emplace_back(fighter);
    }
}

void BattleSpawner::showAttackHP(const Man& target, Image* fill)
{
    // Cancels the hide left by an earlier hit, so the delay counts from the latest one: hits at 0
    // and 2 s hide the bar at 5 s, not at 3.
    cancelInvoke(HIDE_ATTACK_HP);
    if (GameObject* bar = HPSliderAIObj.get()) {
        bar->setActive(true);
    }
    if (fill) {
        // A base of zero or less shows an empty bar and avoids the division.
        fill->setFillAmount(target.HP_BASE > 0 ? target.HP / target.HP_BASE : 0);
    }
    // Game time, so the bar stays longer while a blow slows the game down.
    invoke(HIDE_ATTACK_HP, HIDE_ATTACK_HP_DELAY, [this] { hideAttackHP(); });
}

void BattleSpawner::hideAttackHP()
{
    if (GameObject* bar = HPSliderAIObj.get()) {
        bar->setActive(false);
    }
}

void BattleSpawner::dragBegin()
{
    if (ManPlayer* player = manPlayer.get()) {
        player->dragBegin();
    }
    DragPad::begin(contoller.get(), contollerDot.get());
}

void BattleSpawner::drag(GameObject* dot)
{
    ManPlayer* player = manPlayer.get();
    if (player && dot) {
        player->drag(DragPad::knobOffset(*dot));
    }
}

void BattleSpawner::dragEnd()
{
    if (ManPlayer* player = manPlayer.get()) {
        player->dragEnd();
    }
    // Runs even without a fighter, so a drag that outlasts the fighter still leaves the pad at
    // rest.
    DragPad::atRest(contoller.get(), contollerDot.get());
}

void BattleSpawner::setImageAlpha(Image* img, float alpha)
{
    DragPad::setImageAlpha(img, alpha);
}
