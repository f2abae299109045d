#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class GameObject;
class Rigidbody;

/// A ragdoll of the physics sandbox: walks into the nearest other one and swings its weapon.
class SandboxBrawler final : public Component {
public:
    float push = 28; ///< force towards the nearest other brawler, N
    float swing = 9; ///< force on the weapon's tip, N
    float maxSpeed = 6;
    Ref<Rigidbody> weapon;

protected:
    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void readFields(const Fields& fields) override;

private:
    [[nodiscard]] SandboxBrawler* nearestOther() const;

    static std::vector<SandboxBrawler*>& all();
    Rigidbody* body_ = nullptr;
};
