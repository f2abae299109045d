#include "services/EventService.h"
#include "services/MessageImp.h"
#include "services/Messages.h"

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Own events, so the cases do not depend on who uses the game's events.
struct PING : EventBase {};
struct PONG : EventBase {};

/// Stands in for a fighter: a receiver of the death event that is also its payload.
struct Fighter {
    std::string name;
    Calls& calls;
    void onManEntityDie(Fighter& dead) { calls.push_back(name + " saw " + dead.name + " die"); }
};
struct FIGHTER_DOWN : EventBaseArg<Fighter&> {};

// The real death event carries the fighter by reference; Man is not complete here.
struct DeathWatcher {
    void onManEntityDie(Man&) {}
};
static_assert(std::derived_from<MessageImp::DIE_MAN, EventBaseArg<Man&>>);
static_assert(
    std::same_as<decltype(EventService::Instance().GetEvent<MessageImp::DIE_MAN>()), MessageImp::DIE_MAN&>);
static_assert(requires(MessageImp::DIE_MAN & event, DeathWatcher* watcher, Man& man) {
    event.Subscribe(watcher, &DeathWatcher::onManEntityDie);
    event.Publish(man);
    event.Unsubscribe(watcher, &DeathWatcher::onManEntityDie);
});
static_assert(std::derived_from<Messages::PROMOTION_CLICK, EventBaseArg<std::string>>);

struct Boom : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Logs its name each time one of its handlers runs, then runs `then` if set.
class Recorder {
public:
    Recorder(std::string name, Calls& calls) : _name(std::move(name)), _calls(calls) {}

    void onPing()
    {
        _calls.push_back(_name);
        if (then) {
            then();
        }
    }
    void onOther() { _calls.push_back(_name + ".other"); }
    void onText(std::string text)
    {
        _calls.push_back(_name + ":" + text);
        if (then) {
            then();
        }
    }

    std::function<void()> then;

private:
    std::string _name;
    Calls& _calls;
};

template <class T> T& event()
{
    return EventService::Instance().GetEvent<T>();
}

/// The subscriptions of the cases about bare Subscribe and Unsubscribe, kept until the case ends.
std::vector<EventSubscription>& kept()
{
    static std::vector<EventSubscription> subscriptions;
    return subscriptions;
}

void keep(EventSubscription subscription)
{
    kept().push_back(std::move(subscription));
}

/// Starts and ends every case with an empty registry, so no receiver outlives its test.
class EventBusTest : public testing::Test {
protected:
    void SetUp() override { EventService::Instance().ClearAll(); }
    void TearDown() override
    {
        kept().clear();
        EventService::Instance().ClearAll();
    }

    void subscribeAll(std::initializer_list<Recorder*> receivers)
    {
        for (Recorder* receiver : receivers) {
            keep(event<PING>().Subscribe(receiver, &Recorder::onPing));
        }
    }

    Calls calls;
    Recorder a{"A", calls};
    Recorder b{"B", calls};
    Recorder c{"C", calls};
    Recorder d{"D", calls};
};

// ---- Registry ----

using EventServiceTest = EventBusTest;

TEST_F(EventServiceTest, KeepsOneEventObjectPerType)
{
    EXPECT_EQ(&EventService::Instance(), &EventService::Instance());
    auto& finish = event<MessageImp::GAME_FINISH>();
    EXPECT_EQ(&finish, &event<MessageImp::GAME_FINISH>());
    EXPECT_NE(static_cast<EventBase*>(&finish), &event<MessageImp::PAUSE>());
}

TEST_F(EventServiceTest, ClearAllLeavesFreshEventsWithoutSubscribers)
{
    Fighter fighter{"F", calls};
    keep(event<PING>().Subscribe(&a, &Recorder::onPing));
    keep(event<FIGHTER_DOWN>().Subscribe(&fighter, &Fighter::onManEntityDie));
    keep(event<FIGHTER_DOWN>().Subscribe(&b, &Recorder::onPing));

    EventService::Instance().ClearAll();
    event<PING>().Publish();
    event<FIGHTER_DOWN>().Publish(fighter);
    event<FIGHTER_DOWN>().Publish();

    EXPECT_TRUE(calls.empty());
}

TEST_F(EventServiceTest, ClearAllDuringDeliveryEndsItAfterTheRunningHandler)
{
    // The delivering event is destroyed under its own Publish; the handlers after A are not called.
    const auto publishPing = [] { event<PING>().Publish(); };
    const auto publishClick = [] { event<Messages::PROMOTION_CLICK>().Publish("sale"); };
    for (const auto publish : {+publishPing, +publishClick}) {
        keep(event<PING>().Subscribe(&a, &Recorder::onPing));
        keep(event<PING>().Subscribe(&b, &Recorder::onPing));
        keep(event<Messages::PROMOTION_CLICK>().Subscribe(&a, &Recorder::onText));
        keep(event<Messages::PROMOTION_CLICK>().Subscribe(&b, &Recorder::onText));
        a.then = [] { EventService::Instance().ClearAll(); };
        calls.clear();
        EXPECT_NO_THROW(publish());
        EXPECT_EQ(calls.size(), 1u);

        calls.clear();
        publishPing();
        publishClick();
        EXPECT_TRUE(calls.empty());
    }
}

// ---- Argument-less delivery ----

using EventBaseTest = EventBusTest;

TEST_F(EventBaseTest, EventsWithoutSubscribersDoNothing)
{
    EXPECT_NO_THROW(event<PING>().Publish());
    EXPECT_NO_THROW(event<PING>().Unsubscribe(&a, &Recorder::onPing));
    EXPECT_NO_THROW(event<PING>().Clear());
    EXPECT_NO_THROW(event<FIGHTER_DOWN>().Clear());
}

TEST_F(EventBaseTest, DeliversInSubscriptionOrder)
{
    subscribeAll({&c, &a, &b});
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"C", "A", "B"}));
}

TEST_F(EventBaseTest, SubscribingTwiceDeliversOnceAndOneUnsubscribeRemoves)
{
    subscribeAll({&a, &b, &a});
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A", "B"}));

    event<PING>().Unsubscribe(&a, &Recorder::onPing);
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"B"}));
}

TEST_F(EventBaseTest, HandlersDifferByReceiverAndByOperation)
{
    // Two receivers of one class with one operation, like two AI fighters; and a second operation of A.
    subscribeAll({&b, &a});
    keep(event<PING>().Subscribe(&a, &Recorder::onOther));
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"B", "A", "A.other"}));

    event<PING>().Unsubscribe(&a, &Recorder::onPing);
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"B", "A.other"}));
}

TEST_F(EventBaseTest, SubscribingAgainMovesToTheEnd)
{
    subscribeAll({&a, &b, &c});
    event<PING>().Unsubscribe(&a, &Recorder::onPing);
    keep(event<PING>().Subscribe(&a, &Recorder::onPing));
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"B", "C", "A"}));
}

TEST_F(EventBaseTest, HandlerErrorEndsThisDeliveryOnly)
{
    subscribeAll({&a, &b, &c});
    b.then = [] { throw Boom("B failed"); };

    try {
        event<PING>().Publish();
        FAIL() << "B's error did not reach the publisher";
    } catch (const Boom& error) {
        EXPECT_STREQ(error.what(), "B failed");
    }
    EXPECT_EQ(calls, (Calls{"A", "B"}));

    b.then = nullptr;
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A", "B", "C"}));
}

TEST_F(EventBaseTest, NestedPublicationRunsToTheEndFirst)
{
    subscribeAll({&a, &d});
    keep(event<PONG>().Subscribe(&b, &Recorder::onPing));
    keep(event<PONG>().Subscribe(&c, &Recorder::onPing));
    a.then = [] { event<PONG>().Publish(); };

    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A", "B", "C", "D"}));
}

TEST_F(EventBaseTest, SameEventPublishedFromItsOwnHandler)
{
    subscribeAll({&a, &b, &c});
    bool again = true;
    b.then = [&again] {
        if (std::exchange(again, false)) {
            event<PING>().Publish();
        }
    };

    EXPECT_NO_THROW(event<PING>().Publish());
    EXPECT_EQ(calls, (Calls{"A", "B", "A", "B", "C", "C"}));
}

// ---- Changes to the list during delivery ----

struct ChangeCase {
    const char* name;
    std::size_t changer; // index into A, B, C, subscribed in that order
    void (*change)(Recorder& self, Recorder& stranger, Recorder& last);
    Calls during;
    Calls next; // the following publication, which shows whether the change stood
};

void PrintTo(const ChangeCase& test, std::ostream* out)
{
    *out << test.name;
}

class ChangeDuringDeliveryTest : public EventBusTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeDuringDeliveryTest, TakesEffectFromTheNextPublication)
{
    // An unsubscribed handler is not called later in the delivery; a new one first in the next.
    const ChangeCase& test = GetParam();
    subscribeAll({&a, &b, &c});
    Recorder* receivers[] = {&a, &b, &c};
    Recorder& changer = *receivers[test.changer];
    changer.then = [&] { test.change(changer, d, c); };

    EXPECT_NO_THROW(event<PING>().Publish());
    EXPECT_EQ(calls, test.during);

    changer.then = nullptr;
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, test.next);
}

void unsubscribeSelf(Recorder& self, Recorder&, Recorder&)
{
    event<PING>().Unsubscribe(&self, &Recorder::onPing);
}
void subscribeStranger(Recorder&, Recorder& stranger, Recorder&)
{
    keep(event<PING>().Subscribe(&stranger, &Recorder::onPing));
}
void clearEvent(Recorder&, Recorder&, Recorder&)
{
    event<PING>().Clear();
}
void subscribeSelfAgain(Recorder& self, Recorder&, Recorder&)
{
    keep(event<PING>().Subscribe(&self, &Recorder::onPing));
}
void unsubscribeStranger(Recorder&, Recorder& stranger, Recorder&)
{
    event<PING>().Unsubscribe(&stranger, &Recorder::onPing);
}
void unsubscribeLast(Recorder&, Recorder&, Recorder& last)
{
    event<PING>().Unsubscribe(&last, &Recorder::onPing);
}
void resubscribeSelf(Recorder& self, Recorder&, Recorder&)
{
    event<PING>().Unsubscribe(&self, &Recorder::onPing);
    keep(event<PING>().Subscribe(&self, &Recorder::onPing));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDuringDeliveryTest,
    testing::Values(
        ChangeCase{"UnsubscribeSelfInTheMiddle", 1, unsubscribeSelf, {"A", "B", "C"}, {"A", "C"}},
        ChangeCase{"UnsubscribeSelfLast", 2, unsubscribeSelf, {"A", "B", "C"}, {"A", "B"}},
        ChangeCase{"UnsubscribeALaterOne", 0, unsubscribeLast, {"A", "B"}, {"A", "B"}},
        ChangeCase{
            "SubscribeAnotherInTheMiddle", 1, subscribeStranger, {"A", "B", "C"}, {"A", "B", "C", "D"}},
        ChangeCase{"SubscribeAnotherLast", 2, subscribeStranger, {"A", "B", "C"}, {"A", "B", "C", "D"}},
        ChangeCase{"ClearInTheMiddle", 1, clearEvent, {"A", "B"}, {}},
        ChangeCase{"ClearLast", 2, clearEvent, {"A", "B", "C"}, {}},
        ChangeCase{"UnsubscribeAndSubscribeSelfAgain", 0, resubscribeSelf, {"A", "B", "C"}, {"B", "C", "A"}},
        // Requests that leave the list as it is are no change.
        ChangeCase{"SubscribeSelfAgain", 1, subscribeSelfAgain, {"A", "B", "C"}, {"A", "B", "C"}},
        ChangeCase{"UnsubscribeStranger", 1, unsubscribeStranger, {"A", "B", "C"}, {"A", "B", "C"}}),
    testing::PrintToStringParamName());

// ---- One-argument delivery ----

using EventBaseArgTest = EventBusTest;

TEST_F(EventBaseArgTest, DeliversThePayloadToOneArgumentHandlersOnly)
{
    Fighter player{"P", calls};
    Fighter enemy{"E", calls};
    keep(event<FIGHTER_DOWN>().Subscribe(&enemy, &Fighter::onManEntityDie));
    keep(event<FIGHTER_DOWN>().Subscribe(&a, &Recorder::onPing));
    keep(event<FIGHTER_DOWN>().Subscribe(&player, &Fighter::onManEntityDie));

    // The dying fighter hears of its own death too.
    event<FIGHTER_DOWN>().Publish(enemy);
    EXPECT_EQ(calls, (Calls{"E saw E die", "P saw E die"}));

    calls.clear();
    event<FIGHTER_DOWN>().Publish();
    EXPECT_EQ(calls, (Calls{"A"}));
}

TEST_F(EventBaseArgTest, EveryHandlerGetsTheSameValue)
{
    keep(event<Messages::PROMOTION_CLICK>().Subscribe(&a, &Recorder::onText));
    keep(event<Messages::PROMOTION_CLICK>().Subscribe(&b, &Recorder::onText));
    event<Messages::PROMOTION_CLICK>().Publish("sale");
    EXPECT_EQ(calls, (Calls{"A:sale", "B:sale"}));
}

TEST_F(EventBaseArgTest, ClearEmptiesBothLists)
{
    Fighter fighter{"F", calls};
    keep(event<FIGHTER_DOWN>().Subscribe(&fighter, &Fighter::onManEntityDie));
    keep(event<FIGHTER_DOWN>().Subscribe(&a, &Recorder::onPing));

    event<FIGHTER_DOWN>().Clear();
    event<FIGHTER_DOWN>().Publish(fighter);
    event<FIGHTER_DOWN>().Publish();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBaseArgTest, ChangesDuringDeliveryTakeEffectFromTheNextPublication)
{
    // Fighter F's handler makes the change; it is the only one-argument handler, so also the last.
    struct Changer : Fighter {
        void (*change)(Changer& self, Recorder& other);
        Recorder& other;
        void onManEntityDie(Fighter& dead)
        {
            Fighter::onManEntityDie(dead);
            change(*this, other);
        }
    };
    struct Case {
        const char* name;
        void (*change)(Changer& self, Recorder& other);
        Calls next; // a publication with the fighter, then one without
    };
    const Case cases[] = {
        {"unsubscribe self",
         [](Changer& self, Recorder&) { event<FIGHTER_DOWN>().Unsubscribe(&self, &Changer::onManEntityDie); },
         {}},
        {"clear", [](Changer&, Recorder&) { event<FIGHTER_DOWN>().Clear(); }, {}},
        {"subscribe to the argument-less list",
         [](Changer&, Recorder& other) { keep(event<FIGHTER_DOWN>().Subscribe(&other, &Recorder::onPing)); },
         {"F saw F die", "A"}},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EventService::Instance().ClearAll();
        calls.clear();
        Changer fighter{{"F", calls}, test.change, a};
        keep(event<FIGHTER_DOWN>().Subscribe(&fighter, &Changer::onManEntityDie));

        EXPECT_NO_THROW(event<FIGHTER_DOWN>().Publish(fighter));
        EXPECT_EQ(calls, (Calls{"F saw F die"}));

        fighter.change = [](Changer&, Recorder&) {};
        calls.clear();
        event<FIGHTER_DOWN>().Publish(fighter);
        event<FIGHTER_DOWN>().Publish();
        EXPECT_EQ(calls, test.next);
    }
}

// ---- Subscriptions that end with their owner ----

using EventSubscriptionTest = EventBusTest;

/// A receiver that holds its subscription as a member, as the game's components do.
struct Member {
    Recorder recorder;
    EventSubscription subscription = event<PING>().Subscribe(&recorder, &Recorder::onPing);
};

TEST_F(EventSubscriptionTest, DyingUnsubscribesItsPairOnly)
{
    subscribeAll({&a});
    {
        Member member{{"M", calls}};
        subscribeAll({&c});
        event<PING>().Publish();
        EXPECT_EQ(calls, (Calls{"A", "M", "C"}));
    }
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A", "C"}));
}

TEST_F(EventSubscriptionTest, MovingHandsOverOneSubscription)
{
    EventSubscription first = event<PING>().Subscribe(&a, &Recorder::onPing);
    EventSubscription second = std::move(first);
    EXPECT_FALSE(first.connected()); // moved from is empty
    EXPECT_TRUE(second.connected());
    first = EventSubscription(); // the emptied one dies without touching A
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A"}));

    // Assigning over a live subscription ends the old pair and keeps the new one.
    second = event<PING>().Subscribe(&b, &Recorder::onPing);
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"B"}));

    second.disconnect();
    EXPECT_FALSE(second.connected());
    calls.clear();
    event<PING>().Publish();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventSubscriptionTest, EndsTheOneArgumentPairOnly)
{
    // The same receiver is on both lists of a one-argument event; each subscription ends its own.
    Fighter fighter{"F", calls};
    EventSubscription onDeath = event<FIGHTER_DOWN>().Subscribe(&fighter, &Fighter::onManEntityDie);
    keep(event<FIGHTER_DOWN>().Subscribe(&a, &Recorder::onPing));
    onDeath.disconnect();

    event<FIGHTER_DOWN>().Publish(fighter);
    event<FIGHTER_DOWN>().Publish();
    EXPECT_EQ(calls, (Calls{"A"}));
}

TEST_F(EventSubscriptionTest, OutlivesItsEvent)
{
    // After ClearAll the old event is gone: the subscription must neither touch it nor take the same
    // pair off the fresh event.
    EventSubscription old = event<PING>().Subscribe(&a, &Recorder::onPing);
    EventService::Instance().ClearAll();
    keep(event<PING>().Subscribe(&a, &Recorder::onPing));
    old.disconnect();

    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A"}));
}

TEST_F(EventSubscriptionTest, ASubscriberDestroyedDuringDeliveryIsNotCalledAfterwards)
{
    // A's handler destroys the member holding M's subscription; M comes after A and is skipped.
    subscribeAll({&a});
    std::unique_ptr<Member> member(new Member{{"M", calls}});
    subscribeAll({&c});
    a.then = [&member] { member.reset(); };

    EXPECT_NO_THROW(event<PING>().Publish());
    EXPECT_EQ(calls, (Calls{"A", "C"}));
    a.then = nullptr;
    calls.clear();
    event<PING>().Publish();
    EXPECT_EQ(calls, (Calls{"A", "C"}));
}

} // namespace
