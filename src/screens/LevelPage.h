#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class Fields;
class Level;

/// One page of the level selection: eight level buttons that fill themselves, once the
/// controller has set `pageIndex`, from the level table and the player's progress.
class LevelPage final : public Component {
public:
    std::vector<Ref<Level>> levels; ///< the eight buttons, in display order
    int pageIndex = 0;              ///< the page's number from 0

protected:
    void start() override;
    void readFields(const Fields& fields) override;
};
