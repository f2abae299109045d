#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

class Image;
class Text;

/// The pre-battle screen: the character in use, and the way into the battle of the mode chosen
/// on the home screen, to the level list or to the character screen.
class PrepareOneController final : public Component {
public:
    Ref<Image> man; ///< full-figure picture of the character in use
    Ref<Text> name; ///< its name
    /// Where the back button leads.
    std::string backScene;

    // Bound to buttons.
    void back();
    void continueGame();
    void selectLevel();
    void changeCharacter();

protected:
    void start() override;

private:
    void leaveTo(const std::string& scene);
};
