/*
 * Checks the order in which an event calls its handlers, removal by object and method together,
 * and changes made to the list while it is being raised. Handlers append to the shared g_Heard,
 * which the tests that read it clear first. Comparing that list with an exact one shows both who
 * was called and in what order.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Heard;

struct Listener
{
    std::string name;
    void OnValue(int _V) { g_Heard.push_back(name + std::to_string(_V)); }
    void Other(int _V) { g_Heard.push_back(name + "other" + std::to_string(_V)); }
};

void FreeHandler(int _V) { g_Heard.push_back("free" + std::to_string(_V)); }
} // namespace

TEST(Event, RaisesInSubscriptionOrder)
{
    g_Heard.clear();
    Event<int> e;
    Listener a{"a"}, b{"b"};
    e.Add(&b, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    e.Add(&FreeHandler);
    e.Raise(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"b1", "a1", "free1"}));
}

TEST(Event, RemovesOnlyThatObjectsHandler)
{
    g_Heard.clear();
    Event<int> e;
    Listener a{"a"}, b{"b"};
    e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::Other);
    e.Add(&b, &Listener::OnValue);
    e.Remove(&a, &Listener::OnValue);
    e.Raise(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"aother2", "b2"}));
    e.Remove(&a, &Listener::OnValue); // not there any more: nothing happens
    // The second Remove left Other on a and OnValue on b.
    EXPECT_EQ(e.Count(), 2);
}

TEST(Event, RaiseWalksASnapshot)
{
    g_Heard.clear();
    Event<int> e;
    struct SelfRemover
    {
        Event<int>* event;
        Listener* late;
        void On(int) { event->Remove(this, &SelfRemover::On); event->Add(late, &Listener::OnValue); }
    };
    Listener late{"late"};
    SelfRemover remover{&e, &late};
    e.Add(&remover, &SelfRemover::On);
    e.Raise(1);
    // late joined during this raise, so it is first called by the next one.
    EXPECT_TRUE(g_Heard.empty());
    e.Raise(2);
    EXPECT_EQ(g_Heard, std::vector<std::string>{"late2"});
}

TEST(Event, EmptyRaiseDoesNothing)
{
    Event<int> e;
    e.Raise(3);
    EXPECT_TRUE(e.Empty());
}
