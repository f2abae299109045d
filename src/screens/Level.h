#pragma once

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string_view>

class Fields;
class GameObject;
class Image;
class Sprite;
class Text;

/// One level button of the level selection: number, lock or star pips; a tap on an unlocked one
/// starts that level. A locked one also takes muted colours, so it reads as shut at a glance; an
/// unlocked one keeps the colours its template gave it.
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

    Color lockColor{0.165f, 0.2f, 0.314f, 1};  ///< the button picture's colour while locked
    Color lockTextColor{0.55f, 0.6f, 0.7f, 1}; ///< the label's colour while locked

    /// Shows level `level` (from 0) with its stars and lock; only an unlocked one takes taps.
    void setValue(int star, bool unlocked, int level);
    /// Hides the button, the star row and the lock (a slot past the last level).
    void setUnvisible();
    /// Starts level `index` (from 0).
    void onLevelClick(int index);

protected:
    void readFields(const Fields& fields) override;

private:
    std::optional<Color> openColor_;     ///< the picture's colour from the template, read first
    std::optional<Color> openTextColor_; ///< the label's, likewise
    Connection click_;                   ///< the open level's tap on the button
};
