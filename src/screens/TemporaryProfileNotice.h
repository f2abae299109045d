#pragma once

#include "engine/core/Component.h"
#include "engine/core/Connection.h"

/// Shows its object's children while the player plays on a temporary profile (another program has
/// held the progress file since the start, so the values shown are not the saved ones), and hides
/// them once the file is read and the profile merged into it.
class TemporaryProfileNotice final : public Component {
protected:
    void awake() override;

private:
    void refresh();

    Connection reloaded_;
};
