#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string_view>

class Fields;
class GameObject;
class Image;
class Sprite;
class Text;

/// One level button of the level selection: number, lock or star pips; a tap on an unlocked one
/// starts that level.
class Level final : public Component {
public:
    /// Text before the level number on the button.
    static constexpr std::string_view LABEL_PREFIX = "";

    Ref<Image> btn;                         ///< the button's picture
    Ref<Image> lockImg;                     ///< the lock
    Ref<GameObject> starObj;                ///< the star row, with a PropertyValue
    std::shared_ptr<const Sprite> lockSp;   ///< button picture of a locked level
    std::shared_ptr<const Sprite> unlockSp; ///< button picture of an unlocked level
    Ref<Text> txt;                          ///< the label

    /// Shows level `level` (from 0) with its stars and lock; only an unlocked one takes taps.
    void setValue(int star, bool unlocked, int level);
    /// Hides the button, the star row and the lock (a slot past the last level).
    void setUnvisible();
    /// Starts level `index` (from 0).
    void onLevelClick(int index);

protected:
    void readFields(const Fields& fields) override;
};
