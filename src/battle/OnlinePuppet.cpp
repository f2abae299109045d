/*
 * Turns a spawned fighter into a figure moved only by given poses: `make` collects its bodies once
 * and switches off physics and steering, then `place` writes one pose per collected body by index,
 * so both sides must keep the same body order.
 */
#include "battle/OnlinePuppet.h"

#include "battle/VersusBodies.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "fight/Man.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"

#include <algorithm>
#include <string>

OnlinePuppet* OnlinePuppet::make(Man& man)
{
    GameObject& root = man.gameObject();
    auto* puppet = root.addComponent<OnlinePuppet>();
    for (GameObject* body : VersusBodies::of(root)) {
        puppet->bodies_.emplace_back(body);
        // A disabled body keeps its place and its shapes but is neither stepped nor touched.
        if (auto* rb = body->getComponent<Rigidbody>()) {
            rb->setEnabled(false);
        }
    }
    if (auto* player = root.getComponent<ManPlayer>()) {
        player->setEnabled(false);
    }
    if (auto* ai = root.getComponent<ManAI>()) {
        ai->setEnabled(false);
    }
    return puppet;
}

void OnlinePuppet::place(std::span<const OnlineVersusBuffer::Body> poses)
{
    // Logged once per puppet, as `place` may run each frame; the poses both sides have in common
    // are still applied.
    if (poses.size() != bodies_.size() && !warned_) {
        warned_ = true;
        Log::warning("online: the server sends " + std::to_string(poses.size()) + " bodies for " +
                     gameObject().name() + ", which has " + std::to_string(bodies_.size()));
    }
    // Tree order: a parent is placed before the bodies it carries.
    const std::size_t n = std::min(poses.size(), bodies_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (GameObject* body = bodies_[i].get()) {
            // Poses are flat, so the body's own z is kept.
            body->setPosition({poses[i].position.x, poses[i].position.y, body->position().z});
            body->setRotation(poses[i].angle);
        }
    }
}
