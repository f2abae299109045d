#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

class Fields;
class Image;
class Sprite;

/// A row of pips showing a small count, such as the stars won in a level.
class PropertyValue final : public Component {
public:
    std::vector<Ref<Image>> values;        ///< the pips, in order
    std::shared_ptr<const Sprite> valueSp; ///< a lit pip
    std::shared_ptr<const Sprite> bgSp;    ///< an unlit pip

    /// Lights the first `value` pips (none when negative, all when more than there are).
    void setValue(int value);

protected:
    void readFields(const Fields& fields) override;
};
