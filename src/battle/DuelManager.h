#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <string>
#include <vector>

class Engine;
class Image;
class Man;
class ManAI;
class ManPlayer;
class Text;
struct Character;

/// A single fight against one computer fighter, until the menus and level mode exist: the
/// chosen character (a random one under the autopilot) against a random one. Keeps the fight's
/// figures for the run report.
class DuelManager final : public Component {
public:
    static constexpr const char* SCENE_NAME = "Duel";
    /// Game seconds from the deciding death to the result.
    static constexpr float RESULT_DELAY = 2;
    /// Game seconds the result shows before a new duel starts (in a window).
    static constexpr float NEXT_DUEL_DELAY = 3;

    /// Fills the stage; registered as the scene "Duel".
    static void build(Engine& engine);

protected:
    void awake() override;
    void start() override;

private:
    GameObject* spawn(const Character& character, bool isPlayer, Vec2 at);
    void onManEntityDie(Man& man);
    void showResult();
    void countBlow(int side, Man& target, float damage);
    void publishFigures() const;
    void say(const std::string& text);

    EventSubscription dieSubscription_;
    Ref<ManPlayer> player_;
    Ref<ManAI> enemy_;
    Ref<GameObject> hud_;
    const Character* playerCharacter_ = nullptr;
    const Character* enemyCharacter_ = nullptr;
    int blows_[2] = {0, 0}; ///< by the player, by the enemy
    float damage_[2] = {0, 0};
    struct Death {
        std::string tag;
        int character;
        double gameTime; ///< game seconds since the duel began
    };
    std::vector<Death> deaths_;
    int coinsAtStart_ = 0;
    double startTime_ = 0; ///< game seconds when the duel began
    bool decided_ = false;
};
