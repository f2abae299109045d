#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace {
PointerHandler* handlerFor(Component* c, PointerEventType type)
{
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && c->isActiveAndEnabled() && h->handlesPointer(type) ? h : nullptr;
}

/// The nearest object, from `from` up, with an enabled handler of `type`.
GameObject* handlerObject(GameObject* from, PointerEventType type)
{
    for (GameObject* o = from; o; o = o->parent()) {
        if (o->isDestroyed()) {
            continue;
        }
        for (const auto& c : o->components()) {
            if (handlerFor(c.get(), type)) {
                return o;
            }
        }
    }
    return nullptr;
}

/// Sends the event to every handler of `type` on `target`, in component order.
void execute(GameObject* target, PointerEventType type, PointerEventData& data)
{
    if (!target || target->isDestroyed()) {
        return;
    }
    // A handler may add components; take the list first and check each again before calling.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components()) {
        if (handlerFor(c.get(), type)) {
            receivers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& r : receivers) {
        PointerHandler* h = r ? handlerFor(r.get(), type) : nullptr;
        if (!h) {
            continue;
        }
        switch (type) {
        case PointerEventType::Down:
            h->onPointerDown(data);
            break;
        case PointerEventType::Up:
            h->onPointerUp(data);
            break;
        case PointerEventType::Click:
            h->onPointerClick(data);
            break;
        case PointerEventType::BeginDrag:
            h->onBeginDrag(data);
            break;
        case PointerEventType::Drag:
            h->onDrag(data);
            break;
        case PointerEventType::EndDrag:
            h->onEndDrag(data);
            break;
        }
    }
}
} // namespace

EventSystem::~EventSystem()
{
    std::erase(engine().registries().eventSystems, this);
}

EventSystem* EventSystem::current()
{
    const Engine* engine = Engine::currentOrNull();
    return engine ? current(*engine) : nullptr;
}

EventSystem* EventSystem::current(const Engine& engine)
{
    const std::vector<EventSystem*>& systems = engine.registries().eventSystems;
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::onEnable()
{
    std::vector<EventSystem*>& systems = engine().registries().eventSystems;
    std::erase(systems, this);
    systems.push_back(this);
}

void EventSystem::onDisable()
{
    std::erase(engine().registries().eventSystems, this);
    pointers_.clear();
}

void EventSystem::update()
{
    if (current(engine()) == this) {
        process(Input::pointerEvents());
    }
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screenPoint)
{
    std::vector<Graphic*> hits;
    const std::vector<Canvas*> canvases = Canvas::all();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Graphic*> graphics = (*canvas)->graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if ((*g)->raycast(screenPoint)) {
                hits.push_back(*g);
            }
        }
    }
    return hits;
}

Graphic* EventSystem::raycast(Vec2 screenPoint)
{
    const std::vector<Canvas*> canvases = Canvas::all();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Graphic*> graphics = (*canvas)->graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if ((*g)->raycast(screenPoint)) {
                return *g;
            }
        }
    }
    return nullptr;
}

bool EventSystem::isPointerOverUi(int id) const
{
    const auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.overUi;
}

void EventSystem::process(const std::vector<PointerEvent>& events)
{
    // Handlers may feed input of their own; walk a copy.
    const std::vector<PointerEvent> batch = events;
    for (const PointerEvent& e : batch) {
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            down(e);
            break;
        case PointerEvent::Kind::Move:
            move(e);
            break;
        case PointerEvent::Kind::Up:
            up(e);
            break;
        }
    }
}

void EventSystem::down(const PointerEvent& e)
{
    if (const auto it = pointers_.find(e.id); it != pointers_.end()) {
        // A release we never saw: finish that press where it was last seen.
        up({PointerEvent::Kind::Up, it->second.data.position, e.id});
    }
    Pointer& p = pointers_[e.id];
    p.data.id = e.id;
    p.data.position = e.position;
    p.data.pressPosition = e.position;
    p.eligibleForClick = true;

    Graphic* hit = raycast(e.position);
    GameObject* over = hit ? &hit->gameObject() : nullptr;
    p.overUi = over != nullptr;
    GameObject* press = handlerObject(over, PointerEventType::Down);
    if (!press) {
        press = handlerObject(over, PointerEventType::Click);
    }
    GameObject* drag = handlerObject(over, PointerEventType::BeginDrag);
    if (!drag) {
        drag = handlerObject(over, PointerEventType::Drag);
    }
    p.data.pointerPress = press;
    p.data.pointerDrag = drag;
    execute(press, PointerEventType::Down, p.data);
}

void EventSystem::move(const PointerEvent& e)
{
    const auto it = pointers_.find(e.id);
    if (it == pointers_.end()) {
        return; // a mouse moving with no button held
    }
    Pointer& p = it->second;
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;
    if (!p.data.dragging) {
        if ((e.position - p.data.pressPosition).length() < dragThreshold) {
            return;
        }
        p.eligibleForClick = false;
        if (!p.data.pointerDrag) {
            return;
        }
        // The element taking the drag is not the one pressed: release the press.
        if (p.data.pointerPress && p.data.pointerPress.get() != p.data.pointerDrag.get()) {
            execute(p.data.pointerPress.get(), PointerEventType::Up, p.data);
            p.data.pointerPress.reset();
        }
        p.data.dragging = true;
        execute(p.data.pointerDrag.get(), PointerEventType::BeginDrag, p.data);
    }
    execute(p.data.pointerDrag.get(), PointerEventType::Drag, p.data);
}

void EventSystem::up(const PointerEvent& e)
{
    const auto it = pointers_.find(e.id);
    if (it == pointers_.end()) {
        return;
    }
    Pointer p = std::move(it->second);
    pointers_.erase(it);
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;

    if (GameObject* press = p.data.pointerPress.get()) {
        execute(press, PointerEventType::Up, p.data);
        if (p.eligibleForClick) {
            Graphic* hit = raycast(e.position);
            if (handlerObject(hit ? &hit->gameObject() : nullptr, PointerEventType::Click) == press) {
                execute(press, PointerEventType::Click, p.data);
            }
        }
    }
    if (p.data.dragging) {
        execute(p.data.pointerDrag.get(), PointerEventType::EndDrag, p.data);
    }
}
