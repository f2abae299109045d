#include "battle/GaintManGenManager.h"

#include "battle/CameraResize.h"
#include "battle/EnemyLabel.h"
#include "battle/FighterSpawn.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/platform/Input.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/CharacterManager.h"
#include "services/Data.h"

namespace {
constexpr const char* HIDE_ATTACK_HP = "hideAttackHP";
} // namespace

void GaintManGenManager::readFields(const Fields& fields)
{
    fields.read("HPSliderPlayer", HPSliderPlayer);
    fields.read("HPSliderAI", HPSliderAI);
    fields.read("HPSliderAIHide", HPSliderAIHide);
    fields.read("HPSliderAIObj", HPSliderAIObj);
    fields.read("headPlayer", headPlayer);
    fields.read("headAI", headAI);
    fields.read("comboTip", comboTip);
    fields.read("namePlayer", namePlayer);
    fields.read("nameAI", nameAI);
    fields.read("rightManInfo", rightManInfo);
    fields.read("contoller", contoller);
    fields.read("contollerDot", contollerDot);
}

void GaintManGenManager::awake()
{
    material1 = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
}

GaintManGenManager::Fighters GaintManGenManager::spawn(const LevelConfig& level)
{
    config = level;
    const Character& character = CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    const ManConfig& p = config.playerConfig;
    Man* man = FighterSpawn::spawn(engine(), character, FighterSpawn::Role::Player, p.pos, p.bs);
    if (auto* player = dynamic_cast<ManPlayer*>(man)) {
        manPlayer = player;
        player->HPSlider = HPSliderPlayer;
        player->comboTip = comboTip;
        player->HP_BASE = player->HP = p.hp;
        player->damageRate = p.dr;
        if (Text* name = namePlayer.get()) {
            name->setText(character.name);
        }
        FighterSpawn::showHead(headPlayer.get(), character);
        player->setAttackListener([this](Man& target, FightCollider& struck, FightCollider& striking,
                                         Vec3 at) { onPlayerAttack(target, struck, striking, at); });
        registerWithCamera(&player->gameObject());
    }

    if (config.aiConfig.size() == 1) {
        genSingleAi();
    } else {
        genMultAi();
        if (GameObject* info = rightManInfo.get()) {
            info->setActive(false);
        }
    }
    padAtRest();
    return {manPlayer, enemies_};
}

void GaintManGenManager::onDestroy()
{
    cancelInvoke();
}

ManAI* GaintManGenManager::spawnEnemy(const ManConfig& c)
{
    const Character& character = CharacterManager::findCharacterById(c.mi);
    auto* ai =
        dynamic_cast<ManAI*>(FighterSpawn::spawn(engine(), character, FighterSpawn::Role::AI, c.pos, c.bs));
    if (!ai) {
        return nullptr;
    }
    enemies_.emplace_back(ai);
    if (ManPlayer* player = manPlayer.get()) {
        ai->players = {&player->gameObject()};
    }
    ai->HP = ai->HP_BASE = c.hp;
    ai->attackChance = c.ac;
    ai->weaponAttackChance = c.wa;
    ai->weaponDefendChance = c.adc;
    if (ManPlayer* player = manPlayer.get(); player && player->character) {
        FighterSpawn::recolorIfSame(*ai, *player->character, material1);
    }
    registerWithCamera(&ai->gameObject());
    return ai;
}

void GaintManGenManager::genSingleAi()
{
    if (config.aiConfig.empty()) {
        return;
    }
    ManAI* ai = spawnEnemy(config.aiConfig.front());
    if (!ai) {
        return;
    }
    ai->HPSlider = HPSliderAI;
    if (Text* name = nameAI.get()) {
        name->setText(ai->character->name);
    }
    FighterSpawn::showHead(headAI.get(), *ai->character);
}

void GaintManGenManager::genMultAi()
{
    for (const ManConfig& c : config.aiConfig) {
        genAI(c);
    }
}

GameObject* GaintManGenManager::genAI(const ManConfig& c)
{
    ManAI* ai = spawnEnemy(c);
    if (!ai) {
        return nullptr;
    }
    ai->attackAvoid.emplace_back(Constants::Tag::TAG_AI);
    // The HUD has no room for several enemies: each shows its name and health over itself.
    EnemyLabel::attach(engine(), *ai);
    return &ai->gameObject();
}

void GaintManGenManager::registerWithCamera(GameObject* fighter)
{
    if (auto* camera = engine().findObjectOfType<CameraResize>()) {
        camera->manEntity.emplace_back(fighter);
    }
}

void GaintManGenManager::onPlayerAttack(Man& target, FightCollider& /*targetCollision*/,
                                        FightCollider& /*ownerCollission*/, Vec3 /*hitPos*/)
{
    if (config.aiConfig.size() == 1) {
        return; // the lone enemy has its own bar
    }
    cancelInvoke(HIDE_ATTACK_HP);
    if (GameObject* bar = HPSliderAIObj.get()) {
        bar->setActive(true);
    }
    if (Image* fill = HPSliderAIHide.get()) {
        fill->setFillAmount(target.HP_BASE > 0 ? target.HP / target.HP_BASE : 0);
    }
    // Game time, so the bar stays longer while a blow slows the game down.
    invoke(HIDE_ATTACK_HP, HIDE_ATTACK_HP_DELAY, [this] { hideAttackHP(); });
}

void GaintManGenManager::hideAttackHP()
{
    if (GameObject* bar = HPSliderAIObj.get()) {
        bar->setActive(false);
    }
}

void GaintManGenManager::dragBegin()
{
    if (ManPlayer* player = manPlayer.get()) {
        player->dragBegin();
    }
    Image* ring = contoller.get();
    if (!ring) {
        return;
    }
    ring->gameObject().setLocalScale({DRAG_SCALE, DRAG_SCALE, DRAG_SCALE});
    setImageAlpha(ring, DRAG_ALPHA);
    setImageAlpha(contollerDot.get(), DRAG_ALPHA);
    // UI objects are placed by their rect transform; this also keeps the ring in the canvas plane.
    ring->rectTransform().setScreenPosition(Input::pointerPosition());
}

void GaintManGenManager::drag(GameObject* dot)
{
    ManPlayer* player = manPlayer.get();
    if (!player || !dot) {
        return;
    }
    // The knob's offset from the ring's centre, in canvas units.
    const auto* rect = dot->getComponent<RectTransform>();
    const Vec3 offset =
        rect ? Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0} : dot->localPosition();
    player->drag(offset);
}

void GaintManGenManager::dragEnd()
{
    if (ManPlayer* player = manPlayer.get()) {
        player->dragEnd();
    }
    padAtRest();
}

void GaintManGenManager::padAtRest()
{
    if (Image* ring = contoller.get()) {
        ring->gameObject().setLocalScale({REST_SCALE, REST_SCALE, REST_SCALE});
        setImageAlpha(ring, 0);
    }
    setImageAlpha(contollerDot.get(), 0);
}

void GaintManGenManager::setImageAlpha(Image* img, float alpha)
{
    if (!img) {
        return;
    }
    Color c = img->color();
    c.a = alpha;
    img->setColor(c);
}
