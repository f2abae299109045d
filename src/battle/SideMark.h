#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Man;
class SpriteRenderer;

/// A fighter's side mark: a ring in its side's colour, drawn under the figure and kept on the
/// middle of the figure's body as it tumbles. The player's side (the player, versus player 1) wears an
/// unbroken green ring, the other side (enemies, versus player 2) a dashed red one, in the HUD's side
/// colours: the two differ in pattern as well as in hue, so a player who does not tell red from green tells
/// them apart too. The mark is an object of its own, not a part of the figure, so recolouring, hit
/// flashes and the death burst leave it alone; it fades when its fighter falls and goes with it.
class SideMark final : public Component {
public:
    enum class Side { Player, Opponent };

    static constexpr Color PLAYER_COLOR{0x43 / 255.0f, 0xd1 / 255.0f, 0x7a / 255.0f, 1};   ///< #43d17a
    static constexpr Color OPPONENT_COLOR{0xe8 / 255.0f, 0x56 / 255.0f, 0x4b / 255.0f, 1}; ///< #e8564b
    static constexpr const char* PLAYER_PICTURE = "Pictures/mark_solid";
    static constexpr const char* OPPONENT_PICTURE = "Pictures/mark_dashed";
    /// The ring's width across, in heights of the figure's body (weapons left out) as it was spawned.
    static constexpr float SIZE_SHARE = 0.72f;
    /// The ring's opacity: clear enough, yet the fight shows through it.
    static constexpr float ALPHA = 0.85f;
    /// Under the figures' parts (10-17), over the arena (-100) and its walls (-50).
    static constexpr int SORTING_ORDER = 9;
    /// Real seconds the ring takes to catch up half way with the figure's middle: it glides rather
    /// than jitters with every physics step.
    static constexpr float FOLLOW_HALF_TIME = 0.025f;
    /// Real seconds it takes to fade once its fighter has fallen.
    static constexpr float FADE_TIME = 0.3f;

    /// Puts `side`'s mark on `fighter`, sized to the figure as it stands now (upright, as spawned).
    static SideMark* attach(Engine& engine, Man& fighter, Side side);
    [[nodiscard]] static Color colorOf(Side side);
    [[nodiscard]] static const char* pictureOf(Side side);
    /// The height of the figure's body under `root` from its sprites' extents (weapons left out),
    /// world units; 0 without any.
    [[nodiscard]] static float figureHeight(const GameObject& root);

    [[nodiscard]] Side side() const { return side_; }
    [[nodiscard]] Man* fighter() const { return fighter_.get(); }
    /// World units across the ring.
    [[nodiscard]] float diameter() const { return diameter_; }
    /// Where the ring is heading: the figure's middle, world units.
    [[nodiscard]] Vec2 targetPosition() const;

protected:
    void lateUpdate() override;

private:
    Ref<Man> fighter_;
    Ref<GameObject> anchor_; ///< the torso, or the root without one
    Ref<SpriteRenderer> sprite_;
    Side side_ = Side::Player;
    Vec2 offset_;        ///< from the anchor to the figure's middle, in the anchor's own frame
    float diameter_ = 0; ///< world units
    float fadeLeft_ = 1; ///< 1 while the fighter lives, down to 0 after its fall
};
