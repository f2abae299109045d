#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

/// Makes its object trail `target` in x and y.
class FollowTarget final : public Component {
public:
    Ref<GameObject> target;

protected:
    void fixedUpdate() override;
    void readFields(const Fields& fields) override;
};
