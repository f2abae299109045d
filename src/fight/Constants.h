#pragma once

#include <array>
#include <string_view>

/// The fight's vocabulary: tags, material paths and template paths (the scene names are the battle
/// modes'). Texts only, no behaviour. Every constant is a `static constexpr std::string_view` (implicitly
/// inline), so it compares by content with std::string, std::string_view and string literals alike.
struct Constants {
    /// Tags of body parts (the six part tags) and of fighter roots.
    struct Tag {
        /// Part tag 1: the head; gets the head reaction when struck and is attacked by every part kind.
        static constexpr std::string_view TAG_HEAD = "head";
        /// Part tag 2: the torso; gets the body reaction when struck.
        static constexpr std::string_view TAG_BODY = "body";
        /// Part tag 3: striking limbs; attacked only by weapon-attack parts.
        static constexpr std::string_view TAG_BODY_ATTACK = "bodyAttack";
        /// Part tag 4: the weapon's handle and shaft; only a contact sound.
        static constexpr std::string_view TAG_WEAPON_BODY = "weaponBody";
        /// Part tag 5: the weapon's striking end; spills blood and earns the player part rewards.
        static constexpr std::string_view TAG_WEAPON_ATTACK = "weaponAttack";
        /// Part tag 6: a limb that strikes like a weapon; same roles as part tag 5.
        static constexpr std::string_view TAG_BODY_WEAPON_ATTACK = "bodyWeaponAttack";
        /// Root tag of the player's fighter.
        static constexpr std::string_view TAG_PLAYER_1 = "Player1";
        /// Root tag of a second player's fighter (a versus match's player 2).
        static constexpr std::string_view TAG_PLAYER_2 = "Player2";
        /// Root tag of every computer fighter.
        static constexpr std::string_view TAG_AI = "AI";
        /// Tag of the arena's walls.
        static constexpr std::string_view TAG_BOUNDER = "Bounder";

        /// The six part tags in order: PART_TAGS[n - 1] is part tag n. The one place that says which
        /// text is which numbered part tag; coin rewards and contact sound codes follow this order.
        static constexpr std::array<std::string_view, 6> PART_TAGS = {
            TAG_HEAD, TAG_BODY, TAG_BODY_ATTACK, TAG_WEAPON_BODY, TAG_WEAPON_ATTACK, TAG_BODY_WEAPON_ATTACK,
        };
    };

    /// Resource paths of the materials a fighter is recoloured with.
    struct Material {
        /// Red hit flash.
        static constexpr std::string_view MATERIAL_COLOR_RED = "Material/ColorRed";
        /// First enemy tint.
        static constexpr std::string_view MATERIAL_COLOR_CHANGE1 = "Material/ColorChange1";
        /// Second enemy tint.
        static constexpr std::string_view MATERIAL_COLOR_CHANGE2 = "Material/ColorChange2";
    };

    /// Resource paths of effect templates.
    struct Prefabs {
        /// Blood mark of a blow struck by a part with part tag 5 or 6.
        static constexpr std::string_view PREFAB_BLOOD = "Prefabs/blood";
        /// Mark of a clash in which neither part may attack the other.
        static constexpr std::string_view PREFAB_BLOOD_NO = "Prefabs/blood_no";
        /// Floating coin amount (kept loaded; no fight shows it).
        static constexpr std::string_view PREFAB_ADD_COIN = "Prefabs/add_coin";
        /// Reaction to a blow on the head.
        static constexpr std::string_view PREFAB_HEAD_KICK = "Prefabs/headKick";
        /// Reaction to a blow on the torso.
        static constexpr std::string_view PREFAB_BODY_KICK = "Prefabs/bodyKick";
    };

    /// Scene names, as loaded by the scene manager: the battle modes' table, in battle/ConstantsScene.h.
    struct Scene;
};
