#pragma once

#include "LogCapture.h"
#include "battle/LevelBattleFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/LocalDate.h"
#include "fight/SoundManager.h"
#include "screens/Level.h"
#include "screens/LevelPage.h"
#include "screens/MenuScenes.h"
#include "screens/PropertyValue.h"
#include "screens/ScreenComponents.h"
#include "services/EventService.h"
#include "services/MessageImp.h"
#include "widgets/Toggle.h"

#include <optional>

/// The menu scenes and a level battle on the game's own level table (the level pages need all of
/// it), in a fresh engine and store; an empty stand-in for the endless battle; today fixed to
/// 2024-03-05.
class MenuFixture : public LevelBattleFixture {
protected:
    static constexpr LocalDate TODAY{2024, 3, 5};

    MenuFixture()
    {
        registerScreenComponents(ComponentRegistry::instance());
        for (auto& [name, build] : MenuScenes::all()) {
            engine.scenes().registerScene(name, build);
        }
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS),
                                      [](Engine&) {});
        OneLevelMode::useLevels({}); // the menus show the game's own level table
        LocalDate::setToday(TODAY);
    }

    /// Loads `scene` and runs one frame, so its components have started.
    void open(std::string_view scene)
    {
        ASSERT_TRUE(engine.scenes().loadSceneNow(scene));
        engine.frame(FRAME);
    }
    /// The first live object named `name` anywhere on the stage.
    [[nodiscard]] GameObject* object(std::string_view name) const { return engine.find(name); }
    [[nodiscard]] bool visible(std::string_view name) const
    {
        const GameObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    /// Taps the middle of the object named `name` through the input of the next frame.
    void press(std::string_view name)
    {
        const GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name;
        const auto* rect = o->getComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        tapAt(rect->localPointToScreenPoint(rect->rect().center()));
    }
    /// Runs the frame in which a requested scene load takes effect; the name of the scene then.
    std::string sceneAfterFrame()
    {
        engine.frame(FRAME);
        return engine.scenes().activeSceneName();
    }
    /// Names of the short sounds playing now.
    [[nodiscard]] static std::vector<std::string> sounds()
    {
        std::vector<std::string> names;
        if (const AudioSource* source = SoundManager::instance().getOneShotAudio()) {
            for (const auto& clip : source->oneShots()) {
                names.push_back(clip->name());
            }
        }
        return names;
    }
    [[nodiscard]] std::string text(std::string_view name) const
    {
        const GameObject* o = object(name);
        const Text* t = o ? o->getComponentInChildren<Text>() : nullptr;
        return t ? t->text() : std::string();
    }
};
