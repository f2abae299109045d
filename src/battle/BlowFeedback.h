#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "fight/Man.h"
#include "services/EventSubscription.h"

#include <vector>

class Camera;
class Text;

/// Lets a blow show its size, and the blow that decides a battle its moment. What it does only
/// shows: it moves the main camera's presented view (`Camera::effectOffset`, `Camera::zoom`), never
/// the position and size the framing rules set, and adds flashes and texts over the fight.
///
/// - Every blow: a shake of the view, scaled by the damage (none while the player turned screen
///   shake off, `Data::getScreenShakeOn`), and a flash of light at the point it landed, as big and
///   bright as the blow.
/// - A blow that makes a combo of 2 or more: its count ("3 HITS") pops up over the fighter that
///   landed it and fades.
/// - Every fall: a burst ring where the fighter stood.
/// - The deciding fall (the last fighter of a side falls; with `enemiesReturn`, only the player's
///   side decides): a louder sound, the view pushes towards the blow and zooms in, gently enough that
///   the size seen stays within the framing's limits, then comes back; and the slow motion of the
///   blow is held for `HOLD` game seconds from the fall instead of its usual 0.2. The battle's result
///   still comes 2 game seconds after the fall, as the flows schedule it.
///
/// Shakes and the moment run on real time, so slow motion does not stretch them.
class BlowFeedback final : public Component {
public:
    /// Fallen enemies are replaced (the endless run): only the player's fall decides.
    bool enemiesReturn = false;

    /// World units of shake per hit point of damage, and the most a blow shakes.
    static constexpr float SHAKE_PER_DAMAGE = 0.02f;
    static constexpr float SHAKE_MAX = 0.45f;
    /// Real seconds a shake takes to die away.
    static constexpr float SHAKE_TIME = 0.3f;
    /// Real seconds a combo's count shows.
    static constexpr float COMBO_TIME = 1.1f;
    /// Text after a combo's count.
    static constexpr const char* HITS_SUFFIX = " HITS";
    /// Real seconds of the deciding moment: in, held, back to the plain view.
    static constexpr float MOMENT_IN = 0.25f;
    static constexpr float MOMENT_HOLD = 0.9f;
    static constexpr float MOMENT_TIME = 1.6f;
    /// The moment's zoom, at most: less when the framing's view is already near its smallest size.
    static constexpr float MOMENT_ZOOM = 1.2f;
    /// The share of the way from the view's centre to the deciding blow the view moves, at most
    /// `MOMENT_PUSH_MAX` world units.
    static constexpr float MOMENT_PUSH = 0.35f;
    static constexpr float MOMENT_PUSH_MAX = 2;
    /// Game seconds after the deciding fall that the slow motion holds.
    static constexpr float HOLD = 0.6f;
    static constexpr float SLOW_MOTION = 0.4f;

    /// The combo count shown over `striker`, if one shows.
    [[nodiscard]] const Text* comboText(const Man& striker) const;
    /// Whether the deciding moment runs.
    [[nodiscard]] bool inMoment() const { return momentAge_ < MOMENT_TIME; }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    struct Pop {
        Ref<Man> striker;
        Ref<Text> text;
        Vec2 at; ///< world point it shows over, kept when the striker is gone
        float age = 0;
    };

    void onBlow(const Man::Blow& blow);
    void onManEntityDie(Man& man);
    [[nodiscard]] bool decides(const Man& man) const;
    void showCombo(Man& striker, int combo);
    void holdSlowMotion();
    void presentView(Camera& camera);
    void placePops(const Camera* camera, float dt);
    [[nodiscard]] static Vec2 overHead(const Man& man);

    EventSubscription blowSubscription_;
    EventSubscription dieSubscription_;
    Ref<GameObject> canvas_;
    std::vector<Pop> pops_;
    float shakeAmplitude_ = 0;      ///< world units
    float shakeAge_ = SHAKE_TIME;   ///< real seconds
    float momentAge_ = MOMENT_TIME; ///< real seconds
    Ref<Man> decided_;              ///< the fighter whose fall decided
    Vec2 momentFocus_;              ///< world point the view pushes towards
    bool holding_ = false;
    double holdUntil_ = 0; ///< game seconds
};
