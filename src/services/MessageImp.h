#pragma once

#include "services/EventBase.h"
#include "services/EventBaseArg.h"

class Man;

/// Game events. Each nested type is the identity of one event in EventService.
struct MessageImp {
    /// A fighter dies, before its body is stopped and removed; the payload is the dying fighter.
    struct DIE_MAN : EventBaseArg<Man&> {};
    /// A battle ended, won or lost, after its result panel was shown.
    struct GAME_FINISH : EventBase {};
    /// The endless-mode player was revived, after the new fighter was created.
    struct GAME_RELIVE : EventBase {};
    /// Every character was unlocked; no part of the game publishes it yet.
    struct UNLOCK_ALL_CHARACTER : EventBase {};
    /// The pre-battle countdown ended, after the time scale went back to 1.
    struct COUNT_DOWN_FINISH : EventBase {};
    /// The stored coin total changed; read it from Data.
    struct COIN_UPDATED : EventBase {};
    /// A battle is about to pause, before the time scale is set to 0.
    struct PAUSE : EventBase {};
    /// A battle is about to resume, before the time scale is restored.
    struct UNPAUSE : EventBase {};
};
