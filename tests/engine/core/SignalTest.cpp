/*
 * Checks who a signal calls, in what order, and when a handler stops being called. Handlers append
 * to a list or bump a counter, the signal is raised, and the record is compared with the expected
 * calls. A handler from connect lasts as long as its Connection, while one that is attached or
 * released stays until clear. The later tests change the signal from inside a running raise: first
 * through a table of cases run on one fixture, then by destroying a listener or the signal itself.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(Signal, RaisesHandlersInConnectionOrderUntilTheirConnectionGoes)
{
    Signal<std::string> signal;
    Calls calls;
    // The returned connection has to be kept in a variable; dropping it would take the handler off
    // before the first raise.
    auto first = signal.connect([&](const std::string& s) { calls.push_back("a:" + s); });
    // Optional so that reset can destroy the connection in mid-test, which is what ends b before
    // the second raise.
    std::optional<Signal<std::string>::Connection> second =
        signal.connect([&](const std::string& s) { calls.push_back("b:" + s); });

    signal.raise("x");
    second.reset();
    signal.raise("y");

    EXPECT_EQ(calls, (Calls{"a:x", "b:x", "a:y"}));
    EXPECT_EQ(signal.size(), 1u);
}

TEST(Signal, DisconnectingWhatWasNeverConnectedChangesNothing)
{
    Signal<> signal;
    int calls = 0;
    auto kept = signal.connect([&] { ++calls; });
    // Default-constructed, so it belongs to no signal; disconnect must cope with that and leave
    // the kept handler alone.
    Connection never;
    never.disconnect();
    EXPECT_FALSE(never.connected());
    signal.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(kept.connected());
}

TEST(Signal, AConnectionOutlivingItsSignalIsHarmless)
{
    // Declared outside the block so that the signal dies first and the connection has to notice
    // it.
    Connection connection;
    {
        Signal<> signal;
        connection = signal.connect([] {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
}

TEST(Signal, MovingHandsOverOneConnectionAndAssigningOverEndsTheOld)
{
    Signal<> signal;
    Calls calls;
    Connection first = signal.connect([&] { calls.push_back("a"); });
    Connection second = std::move(first);
    EXPECT_FALSE(first.connected());
    EXPECT_TRUE(second.connected());
    first = Connection(); // the emptied one dies without touching a
    signal.raise();

    // Assigning ends the connection to a that second took over, so this raise adds only "b" and
    // one handler remains.
    second = signal.connect([&] { calls.push_back("b"); });
    signal.raise();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    EXPECT_EQ(signal.size(), 1u);
}

TEST(Signal, AnAttachedOrReleasedHandlerStaysUntilTheSignalIsCleared)
{
    Signal<int> signal;
    std::vector<int> calls;
    signal.attach([&](int v) { calls.push_back(v); });
    Connection released = signal.connect([&](int v) { calls.push_back(-v); });
    // Release cuts the tie without removing the handler: the connection reports false, yet the
    // size below still counts two, the attached handler and this one.
    released.release();
    EXPECT_FALSE(released.connected());
    signal.attach({}); // adds nothing
    EXPECT_EQ(signal.size(), 2u);
    signal.raise(1);
    signal.clear();
    // Raised after clear, so neither 2 nor -2 may appear in the record.
    signal.raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, -1}));
    EXPECT_TRUE(signal.empty());
}

/// A receiver of member operations, as the event bus connects them.
struct Receiver {
    std::string name;
    // A reference, so several receivers write to one list and their relative order can be checked.
    Calls& calls;
    void onPing() { calls.push_back(name); }
    void onOther() { calls.push_back(name + ".other"); }
};

TEST(Signal, AReceiverAndOperationAreConnectedOnceAndTheFirstConnectionToEndTakesThemOff)
{
    Signal<> signal;
    Calls calls;
    Receiver a{"A", calls};
    Receiver b{"B", calls};
    Connection first = signal.connect(&a, &Receiver::onPing);
    Connection ofB = signal.connect(&b, &Receiver::onPing); // same class and operation, other receiver
    Connection other = signal.connect(&a, &Receiver::onOther);
    // The pair of a and onPing is already connected, so no second entry is made: the raise records
    // "A" once, not twice.
    Connection again = signal.connect(&a, &Receiver::onPing);
    signal.raise();
    EXPECT_EQ(calls, (Calls{"A", "B", "A.other"}));

    first.disconnect();
    // Both connections stand for the same single entry, so ending first leaves again with nothing
    // to hold.
    EXPECT_FALSE(again.connected());
    calls.clear();
    signal.raise();
    EXPECT_EQ(calls, (Calls{"B", "A.other"}));

    signal.disconnect(&b, &Receiver::onPing);
    signal.disconnect(&b, &Receiver::onOther); // never connected
    calls.clear();
    signal.raise();
    EXPECT_EQ(calls, (Calls{"A.other"}));
}

TEST(Signal, AHandlerErrorEndsThatRaiseOnly)
{
    Signal<> signal;
    Calls calls;
    bool fail = true;
    Connection a = signal.connect([&] { calls.push_back("A"); });
    Connection b = signal.connect([&] {
        calls.push_back("B");
        if (fail) {
            // The exception leaves through raise, so C is not reached this time; all three stay
            // connected, and the next raise runs them in full.
            throw std::runtime_error("B failed");
        }
    });
    Connection c = signal.connect([&] { calls.push_back("C"); });

    EXPECT_THROW(signal.raise(), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"A", "B"}));
    fail = false;
    calls.clear();
    signal.raise();
    EXPECT_EQ(calls, (Calls{"A", "B", "C"}));
}

// ---- Changes during a raise ----

/// Handlers A, B, C connected in that order; B makes the case's change the first time it runs.
struct ChangeFixture {
    Signal<> signal;
    Calls calls;
    // Set by the test after construction; while it is empty, B only records its name.
    std::function<void()> change;
    Connection a;
    Connection b;
    Connection c;
    // Empty until a case connects a fourth handler. It must be stored here, since a dropped
    // connection would take the handler off again.
    Connection d;

    // The handlers capture this, so the fixture must stay at one address while they are connected.
    ChangeFixture()
    {
        a = named("A");
        b = signal.connect([this] {
            calls.push_back("B");
            if (change) {
                // Exchange empties the member before the call runs. A change that raises the
                // signal again therefore meets a B that only records, rather than recursing
                // without end.
                std::exchange(change, nullptr)();
            }
        });
        c = named("C");
    }
    Connection named(std::string name)
    {
        return signal.connect([this, name] { calls.push_back(name); });
    }
};

struct ChangeCase {
    const char* name;
    // A plain function pointer, so a case's lambda cannot capture and reaches everything through
    // the fixture.
    void (*change)(ChangeFixture& f);
    Calls during;
    Calls next; // the following raise, which shows whether the change stood
};

// GoogleTest finds this by argument lookup, and the suite builds its test names from the output,
// so each case name must be unique and made of letters, digits or underscores.
void PrintTo(const ChangeCase& test, std::ostream* out)
{
    *out << test.name;
}

class SignalChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(SignalChangeTest, TakesEffectFromTheNextRaiseAndADisconnectedHandlerIsNotCalledAgain)
{
    const ChangeCase& test = GetParam();
    ChangeFixture f;
    f.change = [&f, &test] { test.change(f); };

    EXPECT_NO_THROW(f.signal.raise());
    EXPECT_EQ(f.calls, test.during);

    f.calls.clear();
    f.signal.raise();
    EXPECT_EQ(f.calls, test.next);
}

// The change runs in B's turn, when A has already been called and C has not. Removing A thus shows
// only in the second list, while removing C shows in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalChangeTest,
    testing::Values(
        ChangeCase{
            "DisconnectItself", [](ChangeFixture& f) { f.b.disconnect(); }, {"A", "B", "C"}, {"A", "C"}},
        ChangeCase{"DisconnectALaterOne", [](ChangeFixture& f) { f.c.disconnect(); }, {"A", "B"}, {"A", "B"}},
        ChangeCase{"DisconnectAnEarlierOne",
                   [](ChangeFixture& f) { f.a.disconnect(); },
                   {"A", "B", "C"},
                   {"B", "C"}},
        ChangeCase{"ConnectAnother",
                   [](ChangeFixture& f) { f.d = f.named("D"); },
                   {"A", "B", "C"},
                   {"A", "B", "C", "D"}},
        ChangeCase{"Clear", [](ChangeFixture& f) { f.signal.clear(); }, {"A", "B"}, {}},
        ChangeCase{"DisconnectItselfAndConnectAgain",
                   [](ChangeFixture& f) {
                       f.b.disconnect();
                       // The new handler joins at the end, not in B's old place, so the next raise
                       // gives A, C, B2.
                       f.b = f.named("B2");
                   },
                   {"A", "B", "C"},
                   {"A", "C", "B2"}},
        // A raise begun after the change is a next raise, even inside this one.
        ChangeCase{"ConnectAnotherThenRaise",
                   [](ChangeFixture& f) {
                       f.d = f.named("D");
                       // The outer raise has recorded A, B; this inner one adds A, B, C, D; the
                       // outer then resumes with C alone, because D joined after it began.
                       f.signal.raise();
                   },
                   {"A", "B", "A", "B", "C", "D", "C"},
                   {"A", "B", "C", "D"}},
        ChangeCase{"DisconnectALaterOneThenRaise",
                   [](ChangeFixture& f) {
                       f.c.disconnect();
                       // The inner raise gives A, B, and the outer one, on resuming, skips C as
                       // well.
                       f.signal.raise();
                   },
                   {"A", "B", "A", "B"},
                   {"A", "B"}}),
    testing::PrintToStringParamName());

/// A listener that holds its connection as a member, as components do.
struct Listener {
    // The handler captures this, so a listener must not move while connected. The connection is
    // made before name_ is set, which is fine because the handler runs only on a raise.
    Listener(Signal<>& signal, std::string name, Calls& calls)
        : connection(signal.connect([this] { handler(); })), name_(std::move(name)), calls_(calls)
    {
    }
    void handler()
    {
        calls_.push_back(name_);
        if (then) {
            // From a copy: `then` may destroy this listener.
            const std::function<void()> run = then;
            // Nothing after this call may use a member, since the listener may be gone.
            run();
        }
    }
    Connection connection;
    std::function<void()> then;

private:
    std::string name_;
    Calls& calls_;
};

TEST(Signal, AListenerDestroyedDuringARaiseIsNotCalledAfterwards)
{
    Signal<> signal;
    Calls calls;
    auto first = std::make_unique<Listener>(signal, "A", calls);
    auto second = std::make_unique<Listener>(signal, "B", calls);
    auto third = std::make_unique<Listener>(signal, "C", calls);
    // Runs in A's turn, before B's, so B is never recorded and C still is.
    first->then = [&second] { second.reset(); };

    signal.raise();
    EXPECT_EQ(calls, (Calls{"A", "C"}));
    EXPECT_EQ(signal.size(), 2u);

    // A handler that destroys its own listener while it runs: the next raise no longer calls it.
    first->then = [&first] { first.reset(); };
    calls.clear();
    // The first raise records A, which then destroys itself, and C; the second records C only.
    signal.raise();
    signal.raise();
    EXPECT_EQ(calls, (Calls{"A", "C", "C"}));
    EXPECT_EQ(signal.size(), 1u);
}

TEST(Signal, AHandlerMayDestroyTheSignalsOwner)
{
    // Like a button whose tap leaves the screen it is on: the rest of the raise is skipped.
    struct Owner {
        Signal<int> changed;
    };
    auto owner = std::make_unique<Owner>();
    std::vector<int> calls;
    owner->changed.attach([&](int v) {
        calls.push_back(v);
        owner.reset();
    });
    // Would record 107 if it were called; the list holding only 7 proves that the raise stopped
    // once the owner was gone.
    Connection later = owner->changed.connect([&](int v) { calls.push_back(v + 100); });

    owner->changed.raise(7);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(calls, std::vector<int>{7});
    EXPECT_FALSE(later.connected());
}

} // namespace
