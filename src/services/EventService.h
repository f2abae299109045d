#pragma once

#include "services/EventBase.h"

#include <concepts>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

/// The run's registry holding one event object per event type. It outlives every scene;
/// components fetch an event anew at each use and keep no reference to it:
///     EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
class EventService {
public:
    /// The current run's registry (see `Context`), created on its first use and gone with the run,
    /// after the run's objects. A subscription that outlives it lets go harmlessly.
    static EventService& Instance();

    EventService() = default;
    ~EventService() = default;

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
    std::unordered_map<std::type_index, std::unique_ptr<EventBase>> _eventBases;
};
