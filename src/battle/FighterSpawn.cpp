/*
 * Creates a fighter from its character's template and sets it up for one role. The template
 * carries both controllers, and `spawn` disables one, then returns the other as the `Man` that the
 * battle works with. The remaining functions adjust looks: a recolour for mirror matches and a
 * head portrait.
 */
#include "battle/FighterSpawn.h"

#include "battle/SideMark.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "fight/Constants.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/Character.h"

Man* FighterSpawn::spawn(Engine& engine, const Character& character, Role role, Vec3 at, float bodyScale)
{
    const auto prefab = Resources::loadTemplate(character.prefab);
    if (!prefab) {
        return nullptr;
    }
    GameObject* root = engine.instantiate(*prefab, at, 0);
    auto* player = root->getComponent<ManPlayer>();
    auto* ai = root->getComponent<ManAI>();
    // Checked before anything is configured, so a template lacking either controller leaves no
    // half-built fighter behind.
    if (!player || !ai) {
        Log::error("fighter template \"" + character.prefab +
                   "\" needs both ManPlayer and ManAI on its root");
        engine.destroy(root);
        return nullptr;
    }
    // Multiplies the template's own scale: 0.5 with a `bodyScale` of 1.2 becomes 0.6.
    root->setLocalScale(root->localScale() * bodyScale);
    Man* man = nullptr;
    if (role != Role::AI) {
        root->setTag(
            std::string(role == Role::Player ? Constants::Tag::TAG_PLAYER_1 : Constants::Tag::TAG_PLAYER_2));
        ai->setEnabled(false);
        man = player;
    } else {
        root->setTag(std::string(Constants::Tag::TAG_AI));
        player->setEnabled(false);
        man = ai;
    }
    // Keeps the address, not a copy, so `character` must outlive the fighter.
    man->character = &character;
    SideMark::attach(engine, *man, role == Role::Player ? SideMark::Side::Player : SideMark::Side::Opponent);
    return man;
}

bool FighterSpawn::recolorIfSame(Man& enemy, const Character& playerCharacter,
                                 const std::shared_ptr<Material>& material)
{
    // Compared by id, so separate `Character` objects with equal ids count as the same.
    if (!enemy.character || enemy.character->id != playerCharacter.id) {
        return false;
    }
    Man::changeMaterial(&enemy.gameObject(), material);
    return true;
}

void FighterSpawn::showHead(Image* image, const Character& character)
{
    if (image) {
        image->setSprite(Sprite::load(character.head));
    }
}
