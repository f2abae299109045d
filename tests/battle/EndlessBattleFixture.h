#pragma once

#include "LevelBattleFixture.h"
#include "battle/OneEndlessGameManager.h"
#include "battle/OneEndlessManGenManager.h"
#include "battle/OneEndlessScene.h"
#include "battle/VideoTimeLimit.h"
#include "engine/platform/ScriptedAdService.h"
#include "monetization/AdsControl.h"
#include "monetization/AdsQuilloBest.h"

#include <algorithm>

/// An endless battle scene from the real HUD and fighter templates, in a fresh engine and progress
/// store, on the level battle's fixture (clock by hand, log captured, taps).
class EndlessBattleFixture : public LevelBattleFixture {
protected:
    EndlessBattleFixture()
    {
        hudName = "EndlessHud";
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS),
                                      OneEndlessScene::build);
    }

    /// The ad manager and the ad facade on a scripted ad service, kept across scenes as the game
    /// keeps them; call before the run starts.
    ScriptedAdService& withAds()
    {
        GameObject* o = engine.createObject("Outside services");
        engine.keepAcrossScenes(o);
        auto* service = o->addComponent<ScriptedAdService>();
        o->addComponent<AdsControl>();
        o->addComponent<AdsQuilloBest>();
        return *service;
    }
    /// How many of the scripted service's calls are `call`.
    [[nodiscard]] static long callsOf(const ScriptedAdService& service, std::string_view call)
    {
        return std::count(service.calls.begin(), service.calls.end(), call);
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
    /// Kills `n` enemies one after the other, each after its replacement came in. The enemies left
    /// take no damage from blows afterwards, so the kills a test counts are these alone: a fighter
    /// revived or spawned beside an enemy may strike it down on its own.
    void killEnemies(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::vector<ManAI*> living = enemies();
            ASSERT_FALSE(living.empty());
            kill(*living.front());
            runGame(OneEndlessManGenManager::GEN_AI_DELAY + 0.1);
        }
        for (ManAI* enemy : enemies()) {
            enemy->damageRate = 0;
        }
    }
    /// The player falls and the result screen comes 2 s later.
    void playerFalls()
    {
        kill(player());
        runGame(OneEndlessGameManager::RESULT_DELAY + 0.1);
    }
};
