#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class Engine;

/// Scenes by name. A scene is a function that fills an emptied stage with objects.
class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    /// Registers (or replaces) the scene `name`.
    void registerScene(std::string name, Builder builder);
    [[nodiscard]] bool hasScene(std::string_view name) const;
    /// Loads the scene `name` at the end of the current frame: every object not kept across scenes
    /// is destroyed (with its hooks), then the scene is built. An unknown name logs an error and
    /// changes nothing.
    void loadScene(std::string_view name);
    /// Loads a scene now; for start-up and tests, never from inside a hook.
    bool loadSceneNow(std::string_view name);
    /// The name of the scene last loaded; empty before the first.
    [[nodiscard]] const std::string& activeSceneName() const { return active_; }

private:
    friend class Engine;
    void applyPendingLoad();

    Engine& engine_;
    std::map<std::string, Builder, std::less<>> scenes_;
    std::string active_;
    std::string pending_;
};
