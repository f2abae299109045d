#pragma once

#include "LevelBattleFixture.h"
#include "battle/OneEndlessGameManager.h"
#include "battle/OneEndlessManGenManager.h"
#include "battle/OneEndlessScene.h"
#include "battle/VideoTimeLimit.h"
#include "widgets/CircleImage.h"

/// An endless battle scene from the real HUD and fighter templates, in a fresh engine and progress
/// store, on the level battle's fixture (clock by hand, log captured, taps).
class EndlessBattleFixture : public LevelBattleFixture {
protected:
    EndlessBattleFixture()
    {
        ComponentRegistry& r = ComponentRegistry::instance();
        r.add<OneEndlessManGenManager>("OneEndlessManGenManager");
        r.add<OneEndlessGameManager>("OneEndlessGameManager");
        r.add<VideoTimeLimit>("VideoTimeLimit");
        r.add<CircleImage>("CircleImage");
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS),
                                      OneEndlessScene::build);
    }

    /// Loads the endless battle; the countdown is still to run.
    void startRun() { ASSERT_TRUE(engine.scenes().loadSceneNow(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS)); }
    /// Loads the endless battle and runs its countdown out: the fight is on at time scale 1.
    void startEndlessFight()
    {
        startRun();
        runReal(4.2);
        ASSERT_FLOAT_EQ(Time::timeScale(), 1);
    }

    [[nodiscard]] OneEndlessGameManager& flow() const
    {
        auto* m = engine.findObjectOfType<OneEndlessGameManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    [[nodiscard]] OneEndlessManGenManager& gen() const
    {
        auto* m = engine.findObjectOfType<OneEndlessManGenManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    [[nodiscard]] VideoTimeLimit& offer() const
    {
        auto* o = flow().relive->getComponent<VideoTimeLimit>();
        EXPECT_NE(o, nullptr);
        return *o;
    }
    [[nodiscard]] ManPlayer& player() const { return *gen().manPlayer; }
    void kill(Man& man) const { man.onDamage(player(), man.HP + 1); }
    /// Kills `n` enemies one after the other, each after its replacement came in.
    void killEnemies(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::vector<ManAI*> living = enemies();
            ASSERT_FALSE(living.empty());
            kill(*living.front());
            runGame(OneEndlessManGenManager::GEN_AI_DELAY + 0.1);
        }
    }
    /// The player falls and the result screen comes 2 s later.
    void playerFalls()
    {
        kill(player());
        runGame(OneEndlessGameManager::RESULT_DELAY + 0.1);
    }

    [[nodiscard]] GameObject* hud(std::string_view path) const
    {
        GameObject* root = engine.find("EndlessHud");
        return root ? root->find(path) : nullptr;
    }
    [[nodiscard]] bool shown(std::string_view path) const
    {
        const GameObject* o = hud(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] Vec2 centreOf(std::string_view path) const
    {
        const auto* rect = hud(path) ? hud(path)->getComponent<RectTransform>() : nullptr;
        return rect ? rect->localPointToScreenPoint(rect->rect().center()) : Vec2{};
    }
    void tap(std::string_view path) { tapAt(centreOf(path)); }
};
