#pragma once

#include "services/EventBase.h"

#include <concepts>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

/// The process-wide registry holding one event object per event type. It outlives every scene;
/// components fetch an event anew at each use and keep no reference to it:
///     EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
class EventService {
public:
    /// The single registry, created on first use and never destroyed, so subscribers may still
    /// unsubscribe while the program shuts down.
    static EventService& Instance();

    EventService(const EventService&) = delete;
    EventService& operator=(const EventService&) = delete;

    /// The event object of type T; the first request default-constructs and registers it.
    template <class T>
    requires std::derived_from<T, EventBase> && std::default_initializable<T>
    [[nodiscard]] T& GetEvent()
    {
        const std::type_index key(typeid(T));
        auto found = _eventBases.find(key);
        if (found == _eventBases.end()) {
            found = _eventBases.emplace(key, std::make_unique<T>()).first;
        }
        return static_cast<T&>(*found->second);
    }

    /// Drops every event and its subscribers; the next GetEvent of any type makes a fresh one. From
    /// inside a delivery, the handlers after the running one are not called.
    void ClearAll();

private:
    EventService() = default;
    ~EventService() = default;

    std::unordered_map<std::type_index, std::unique_ptr<EventBase>> _eventBases;
};
