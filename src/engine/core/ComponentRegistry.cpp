/*
 * Makes components from the type names that templates use. The single registry fills itself with
 * the engine's types when instance is first called, and other modules add theirs through add.
 * Engine::instantiate then calls create for each component entry and skips, with a log line, those
 * that give null.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

ComponentRegistry& ComponentRegistry::instance()
{
    // Process-wide, not a run's: a table of the program's component types, the same for every run,
    // filled at start-up (and by test fixtures) and never emptied.
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    // Passes itself on, because a call of instance() from here would re-enter the static that is
    // still being initialised.
    registerEngineComponents(*this);
}

// Adding a name again replaces its factory, so a second call leaves the same table.
void registerEngineComponents(ComponentRegistry& registry)
{
    registry.add<Rigidbody>("Rigidbody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<CircleCollider>("CircleCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<PolygonCollider>("PolygonCollider");
    registry.add<FixedJoint>("FixedJoint");
    registry.add<HingeJoint>("HingeJoint");
    // UI
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<EventSystem>("EventSystem");
    registry.add<EventTrigger>("EventTrigger");
    registry.add<ScrollRect>("ScrollRect");
    registry.add<RectMask>("RectMask");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<Camera>("Camera");
    registry.add<AudioSource>("AudioSource");
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const
{
    // The map's std::less<> compares a string_view with the keys directly, so no temporary string
    // is made.
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}
