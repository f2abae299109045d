#pragma once

#include "battle/OnlineVersusBuffer.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <span>
#include <vector>

class GameObject;
class Man;

/// A fighter of an online match as a client draws it: made from the character's template like any
/// fighter, but its bodies are not simulated (no forces, no contacts, no blows) and its steering is
/// off; each frame its bodies are put where the server's update says, in VersusBodies order.
class OnlinePuppet final : public Component {
public:
    /// Makes the freshly spawned `man` a puppet; the puppet component on its root.
    static OnlinePuppet* make(Man& man);

    /// Puts the bodies at `poses`, in VersusBodies order (extra poses or bodies are left as they are).
    void place(std::span<const OnlineVersusBuffer::Body> poses);
    /// The bodies it places.
    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }

private:
    std::vector<Ref<GameObject>> bodies_;
    bool warned_ = false; ///< a count that differs from the server's has been logged
};
