#pragma once

#include "battle/FighterBounds.h"
#include "battle/HudOverlapMeter.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <span>
#include <vector>

class Camera;
class CameraResize;
class HudCover;

/// How the fight is shown on top of the battle camera's rules: it eases the camera's
/// `framingOffset` so that the living fighters (the rules' `manEntity`) stay inside the screen and
/// their heads below the visible `HudCover` elements, without touching the position and size the
/// rules set; an element a head still lies under (a fight spread wider than the view) fades. It also keeps
/// the run report's view figures for the fight frames (the countdown over, the battle not decided, the clocks
/// running): `hudOverlapShare` and `fighterHeightPx`.
///
/// `CameraResize` adds it beside itself. It works in `lateUpdate`, after the rules moved the camera.
class FightView final : public Component {
public:
    /// One living fighter as the framing sees it, world units.
    struct Fighter {
        Vec2 head;
        float headRadius = 0;
        Vec2 boxMin; ///< the box round all its drawn parts
        Vec2 boxMax;
        bool player = false; ///< the player's (player 1's) fighter, kept in view first
    };
    /// The view as the rules left it and the output it is drawn on.
    struct View {
        Vec2 aim;         ///< the camera's position, world units
        float size = 1;   ///< half the visible height as drawn, world units
        float width = 1;  ///< pixels
        float height = 1; ///< pixels
        Vec2 framing;     ///< the framing offset drawn now (it decides which HUD element is over a head)
    };

    /// What a framing keeps clear.
    enum class Keep {
        Everyone,   ///< every fighter, in the order of precedence below
        ShownHeads, ///< only what holds in the view drawn now (`View::framing`): the player's head
                    ///< inside the screen, the heads clear of the HUD
    };
    /// The framing offset nearest `wanted` that keeps, in this order of precedence, the player's head
    /// inside the screen (`edgeMarginPx` from its edges), every head `headMarginPx` below the HUD
    /// element over it (`hud`: screen pixels), the player's whole figure inside the screen and
    /// everyone's. Where two of them cannot both hold, the earlier one does, and the later as nearly
    /// as it can.
    [[nodiscard]] static Vec2 framing(const View& view, std::span<const Fighter> fighters,
                                      std::span<const Rect> hud, float headMarginPx, float edgeMarginPx,
                                      Vec2 wanted, Keep keep = Keep::Everyone);
    /// The offset the view rests at: it lifts the view by half the HUD's depth, so the fighter the
    /// rules centre on sits in the middle of the room below the HUD.
    [[nodiscard]] static Vec2 rest(const View& view, std::span<const Rect> hud);

    /// Real seconds the framing takes to settle when it moves to clear a head or an edge, and when it
    /// drifts back to rest.
    static constexpr float CLEAR_SECONDS = 0.15f;
    static constexpr float RETURN_SECONDS = 0.6f;
    /// Pixels at 720 lines (scaled with the output): the room the eased framing leaves between a
    /// head and the HUD or a fighter and the screen's edge, and the least it allows at once.
    static constexpr float COMFORT_HEAD_PX = 28;
    static constexpr float COMFORT_EDGE_PX = 24;
    static constexpr float HARD_HEAD_PX = 2;
    static constexpr float HARD_EDGE_PX = 0;
    /// The eased framing's top speed, in half heights of the view per real second.
    static constexpr float MAX_SPEED = 2;
    /// Game seconds of a head's flight the eased framing allows for.
    static constexpr float LOOK_AHEAD_SECONDS = 0.12f;
    /// The framing moves the view at most this share of its half width and half height.
    static constexpr float MAX_SHIFT = 1;
    /// The lines of the output the report's pixel figures are given at.
    static constexpr float REFERENCE_HEIGHT_PX = 720;

    /// False: the view is measured but neither moved nor faded (the rules' view as it is, to compare).
    bool keepClear = true;

    [[nodiscard]] const HudOverlapMeter& meter() const { return meter_; }

protected:
    void lateUpdate() override;
    void onDestroy() override;

private:
    /// Brings `bounds_` in line with the rules' fighters and fills `fighters_` from them.
    void gatherFighters(const CameraResize& rules, float lookAhead);
    /// Whether some living fighter's head, in `heads_`, lies under `cover` (screen pixels).
    [[nodiscard]] bool headUnder(const Rect& cover) const;
    /// Fades each HUD element a head lies under (where the framing could not keep it clear), and
    /// brings back the others.
    void fadeCovers();
    /// Counts the frame for the report if it is a fight frame.
    void measure(const CameraResize* rules, const Camera& camera);
    void publish() const;

    std::vector<FighterBounds> bounds_;
    std::vector<Fighter> fighters_; ///< scratch, the heads where they are heading
    std::vector<Fighter> now_;      ///< scratch, the heads where they are
    std::vector<Rect> hud_;         ///< scratch
    std::vector<Rect> topHud_;      ///< scratch: those of `hud_` in the top half of the screen
    std::vector<HudCover*> covers_; ///< scratch, the covers of `hud_`
    std::vector<bool> headsUnder_;  ///< scratch: whether a head lies under each of `hud_`
    /// Scratch: the heads of `now_` as drawn, screen pixels.
    struct ScreenHead {
        Vec2 center;
        float radius = 0;
    };
    std::vector<ScreenHead> heads_;
    Ref<Camera> camera_; ///< on this object, found once
    Ref<CameraResize> rules_;
    Vec2 eased_;
    Vec2 velocity_; ///< of `eased_`, world units per real second
    bool started_ = false;
    HudOverlapMeter meter_;
    bool fighting_ = false; ///< the last frame was a fight frame
};
