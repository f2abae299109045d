/*
 * Checks a list of callbacks whose subscriptions are held by Connection objects: subscribe hands
 * one out, raise calls the handlers still connected in the order they came, and a handler's calls
 * end when its connection is destroyed or disconnected. A connection may be empty, may be cut from
 * inside a handler and may outlive the list.
 */
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(CallbackList, RaisesHandlersInSubscriptionOrderUntilTheirConnectionGoes)
{
    CallbackList<std::string> list;
    std::vector<std::string> calls;
    auto first = list.subscribe([&](const std::string& s) { calls.push_back("a:" + s); });
    std::optional<CallbackList<std::string>::Connection> second =
        list.subscribe([&](const std::string& s) { calls.push_back("b:" + s); });

    list.raise("x");
    // Emptying the optional destroys the Connection, and that alone unsubscribes: the list goes
    // from two handlers to one.
    second.reset();
    list.raise("y");

    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x", "a:y"}));
    EXPECT_EQ(list.size(), 1u);
}

TEST(CallbackList, DisconnectingWhatWasNeverSubscribedChangesNothing)
{
    CallbackList<> list;
    int calls = 0;
    auto kept = list.subscribe([&] { ++calls; });
    CallbackList<>::Connection never;
    never.disconnect();
    EXPECT_FALSE(never.connected());
    list.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(kept.connected());
}

TEST(CallbackList, AHandlerDisconnectedDuringARaiseIsNotCalledLaterInIt)
{
    CallbackList<> list;
    std::vector<int> calls;
    // Made empty first so that the first handler can capture it; the subscription below fills it
    // in.
    CallbackList<>::Connection second;
    auto first = list.subscribe([&] {
        calls.push_back(1);
        second.disconnect();
    });
    second = list.subscribe([&] { calls.push_back(2); });
    list.raise();
    EXPECT_EQ(calls, std::vector<int>{1});
}

TEST(CallbackList, AConnectionOutlivingItsListIsHarmless)
{
    CallbackList<>::Connection connection;
    {
        CallbackList<> list;
        connection = list.subscribe([] {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
}
