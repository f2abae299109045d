#pragma once

#include "LogCapture.h"
#include "ScratchDir.h"
#include "battle/Autopilot.h"
#include "battle/BattleComponents.h"
#include "battle/CameraResize.h"
#include "battle/ConstantsScene.h"
#include "battle/CountDown.h"
#include "battle/GaintGameManager.h"
#include "battle/GaintManGenManager.h"
#include "battle/OneLevelMode.h"
#include "battle/OneLevelScene.h"
#include "battle/TimeCount.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fight/Body.h"
#include "fight/BodyAttack.h"
#include "fight/BodyKick.h"
#include "fight/CoinAdd.h"
#include "fight/Constants.h"
#include "fight/FightCollider.h"
#include "fight/FightComponents.h"
#include "fight/Head.h"
#include "fight/HeadKick.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "fight/Recolor.h"
#include "fight/WeaponAttack.h"
#include "fight/WeaponBody.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "widgets/ScrollCircle.h"
#include "widgets/WidgetComponents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Five levels of our own (character 0 is the player's default character):
///   0: one enemy of the player's own character; 1: one enemy of another character;
///   2: three enemies; 3: one enemy; 4, the last: one enemy.
/// The enemies never choose to attack, so a test's own blows decide the battle.
inline constexpr std::string_view TEST_LEVELS =
    R"({"aiConfig":[{"hp":50,"bs":1,"mi":0,"ac":0,"wa":0,"adc":0}],"playerConfig":{"dr":1,"hp":80,"bs":1},"mission_hp":50,"mission_time":30})"
    "\n"
    R"({"aiConfig":[{"hp":60,"bs":1.2,"mi":1,"ac":0,"wa":0,"adc":0}],"playerConfig":{"dr":0.5,"hp":120,"bs":1},"mission_hp":40,"mission_time":40})"
    "\n"
    R"({"aiConfig":[{"hp":40,"bs":1,"mi":1,"ac":0,"wa":0,"adc":0},{"hp":40,"bs":1,"mi":2,"ac":0,"wa":0,"adc":0},{"hp":40,"bs":1,"mi":0,"ac":0,"wa":0,"adc":0}],"playerConfig":{"dr":1,"hp":100,"bs":1},"mission_hp":30,"mission_time":60})"
    "\n"
    R"({"aiConfig":[{"hp":50,"bs":1,"mi":3,"ac":0,"wa":0,"adc":0}],"playerConfig":{"dr":1,"hp":100,"bs":1},"mission_hp":25,"mission_time":50})"
    "\n"
    R"({"aiConfig":[{"hp":50,"bs":1,"mi":4,"ac":0,"wa":0,"adc":0}],"playerConfig":{"dr":1,"hp":100,"bs":1},"mission_hp":25,"mission_time":50})"
    "\n";

/// The first part of `man` tagged `tag` that has a fight collider.
inline GameObject* partTagged(const Man& man, std::string_view tag)
{
    std::vector<GameObject*> open(man.gameObject().children().begin(), man.gameObject().children().end());
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (o->compareTag(tag) && o->getComponent<FightCollider>()) {
            return o;
        }
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return nullptr;
}

/// A level battle scene from the real HUD and fighter templates, on a level table of our own, in
/// a fresh engine (so a fresh run: its own services, see `Context`) and progress store; every log
/// line captured; the clock driven by hand. What a test sets in the run (the level table, the asset
/// root, the pilots, the time scale, the store in use) goes with the engine.
class LevelBattleFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60; ///< real seconds of one frame

    LevelBattleFixture()
    {
        store_ = std::make_unique<Preferences>(storeFile());
        Preferences::setCurrent(store_.get());
        Random::seed(7);
        registerComponents();
        OneLevelMode::useLevels(OneLevelMode::parseLevels(TEST_LEVELS, "test levels"));
        engine.scenes().registerScene(OneLevelMode::getSceneName(), OneLevelScene::build);
    }

    static void registerComponents()
    {
        ComponentRegistry& registry = ComponentRegistry::instance();
        registerWidgetComponents(registry);
        registerFightComponents(registry);
        registerBattleComponents(registry);
    }

    /// Plays from an asset root of our own, the game's own but for the fighter template of character
    /// `id`, which is not a template: that character's fighters cannot be spawned.
    void breakFighterTemplate(int id)
    {
        namespace fs = std::filesystem;
        assetRoot_ = assetRoot_.value_or(Resources::root());
        const fs::path root = dir_ / "assets";
        fs::remove_all(root); // an earlier breakage
        const fs::path broken = fs::path(CharacterManager::findCharacterById(id).prefab + ".json");
        // Links to the real content down the broken template's path, a file of our own at its end.
        fs::path real = *assetRoot_;
        fs::path copy = root;
        for (const fs::path& step : broken) {
            fs::create_directories(copy);
            for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
                if (entry.path().filename() != step) {
                    fs::create_symlink(entry.path(), copy / entry.path().filename());
                }
            }
            real /= step;
            copy /= step;
        }
        std::ofstream(copy) << "{ not a template";
        Resources::setRoot(root); // in this run only
    }

    /// Loads the battle of `level`; the guide shows only if `firstBattle`.
    void startBattle(int level, bool firstBattle = false)
    {
        OneLevelMode::saveLevelCurrent(level);
        if (!firstBattle) {
            Data::setUserGuideFinish();
        }
        ASSERT_TRUE(engine.scenes().loadSceneNow(OneLevelMode::getSceneName()));
    }
    /// Loads the battle of `level` and runs its countdown out: the fight is on at time scale 1.
    void startFight(int level)
    {
        startBattle(level);
        runReal(4.2);
        ASSERT_FLOAT_EQ(Time::timeScale(), 1);
    }

    /// Frames of 1/60 s until `seconds` of real time have passed.
    void runReal(double seconds)
    {
        const double until = engine.realTime() + seconds - 1e-9;
        while (engine.realTime() < until) {
            engine.frame(FRAME);
        }
    }
    /// Frames of 1/60 s until `seconds` of game time have passed (slow motion takes longer).
    void runGame(double seconds)
    {
        const double until = engine.gameTime() + seconds - 1e-9;
        for (int guard = 0; engine.gameTime() < until && guard < 100000; ++guard) {
            engine.frame(FRAME);
        }
    }

    [[nodiscard]] GaintGameManager& flow() const
    {
        auto* m = engine.findObjectOfType<GaintGameManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    [[nodiscard]] GaintManGenManager& gen() const
    {
        auto* m = engine.findObjectOfType<GaintManGenManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    [[nodiscard]] ManPlayer& player() const { return *gen().manPlayer; }
    /// The enabled computer fighters still on the stage, in spawn order.
    [[nodiscard]] std::vector<ManAI*> enemies() const
    {
        std::vector<ManAI*> found;
        for (GameObject* o : engine.objects()) {
            if (auto* ai = o->getComponent<ManAI>(); ai && ai->enabled() && !o->isDestroyed()) {
                found.push_back(ai);
            }
        }
        return found;
    }
    /// Takes every hit point `man` has left: it dies as from a blow.
    void kill(Man& man) const { man.onDamage(player(), man.HP + 1); }

    /// The object at `path` in the HUD.
    [[nodiscard]] GameObject* hud(std::string_view path) const
    {
        GameObject* root = engine.find(hudName);
        return root ? root->find(path) : nullptr;
    }
    [[nodiscard]] bool shown(std::string_view path) const
    {
        const GameObject* o = hud(path);
        return o && o->activeInHierarchy();
    }
    /// The middle of the HUD element at `path`, in screen pixels.
    [[nodiscard]] Vec2 centreOf(std::string_view path) const
    {
        const auto* rect = hud(path) ? hud(path)->getComponent<RectTransform>() : nullptr;
        return rect ? rect->localPointToScreenPoint(rect->rect().center()) : Vec2{};
    }
    /// A tap at a screen pixel, through the input of the next frame.
    void tapAt(Vec2 at)
    {
        Input::feedPointer({PointerEvent::Kind::Down, at, 0});
        Input::feedPointer({PointerEvent::Kind::Up, at, 0});
        engine.frame(FRAME);
    }
    void tap(std::string_view path) { tapAt(centreOf(path)); }
    /// The back key, pressed for the next frame.
    void backKey()
    {
        Input::feedBack();
        engine.frame(FRAME);
    }

    /// The progress store's file.
    [[nodiscard]] std::filesystem::path storeFile() const { return dir_ / "preferences.db"; }

    Engine engine;
    std::vector<std::string> errors;
    LogCapture lines_{errors}; ///< every line, kept off standard error
    /// The name of the battle's HUD root, where `hud` looks.
    std::string_view hudName = "LevelHud";

private:
    ScratchDir scratch_{"level-battle"};
    const std::filesystem::path& dir_ = scratch_.path;
    std::optional<std::filesystem::path> assetRoot_; ///< the real asset root, while ours is in use
    std::unique_ptr<Preferences> store_;
};
