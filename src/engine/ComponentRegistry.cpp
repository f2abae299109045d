/*
 * Turns a component's type name into a new component. The registry is one process-wide object
 * built on the first `instance` call; its constructor registers the engine's physics, UI,
 * rendering and audio components, and `create` looks a name up and runs the factory stored for it.
 */
#include "engine/ComponentRegistry.h"

#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CapsuleCollider.h"
#include "engine/CircleCollider.h"
#include "engine/EventSystem.h"
#include "engine/EventTrigger.h"
#include "engine/FixedJoint.h"
#include "engine/HingeJoint.h"
#include "engine/Image.h"
#include "engine/PolygonCollider.h"
#include "engine/RectMask.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody.h"
#include "engine/ScrollRect.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"

ComponentRegistry& ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    // The strings are the keys that `create` looks up, so changing one breaks every caller still
    // asking for the old name.
    add<Rigidbody>("Rigidbody");
    add<BoxCollider>("BoxCollider");
    add<CircleCollider>("CircleCollider");
    add<CapsuleCollider>("CapsuleCollider");
    add<PolygonCollider>("PolygonCollider");
    add<FixedJoint>("FixedJoint");
    add<HingeJoint>("HingeJoint");
    // UI
    add<Canvas>("Canvas");
    add<RectTransform>("RectTransform");
    add<Image>("Image");
    add<Text>("Text");
    add<Button>("Button");
    add<EventSystem>("EventSystem");
    add<EventTrigger>("EventTrigger");
    add<ScrollRect>("ScrollRect");
    add<RectMask>("RectMask");
    add<SpriteRenderer>("SpriteRenderer");
    add<Camera>("Camera");
    add<AudioSource>("AudioSource");
}

// An unknown name gives null without logging, so the caller must check the result.
std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const
{
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}
