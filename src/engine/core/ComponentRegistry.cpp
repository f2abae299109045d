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
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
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

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const
{
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}
