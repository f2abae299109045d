#pragma once

#include "engine/core/Component.h"

#include <array>
#include <optional>

class Engine;

/// The two players' characters for a local versus match, chosen in turn on the character screen
/// and read by the versus scene. Lives on an object kept across scenes from the home screen's
/// versus button until the players go home, so a replay keeps the same pair.
class VersusSetup final : public Component {
public:
    /// Name of the object that carries it.
    static constexpr const char* OBJECT_NAME = "VersusSetup";

    /// Character ids of player 1 and player 2, as far as they have chosen.
    std::array<std::optional<int>, 2> choice;

    /// The player choosing now: 0 or 1; 2 once both have chosen.
    [[nodiscard]] int choosing() const;
    [[nodiscard]] bool complete() const { return choosing() == 2; }
    /// The choosing player takes `characterId`; nothing once both have chosen.
    void choose(int characterId);
    /// Takes back the last choice; false when there was none.
    bool undo();

    /// The setup on the stage, if any.
    [[nodiscard]] static VersusSetup* find(Engine& engine);
    /// A fresh setup, nobody chosen yet (an earlier one is emptied).
    static VersusSetup& begin(Engine& engine);
    /// Removes the setup, so the character screen chooses for the solo player again.
    static void end(Engine& engine);

protected:
    void awake() override;
};
