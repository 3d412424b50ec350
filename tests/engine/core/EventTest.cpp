// Class-wide events: subscription tokens, and subscribing or unsubscribing while a raise is
// under way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

// Public: the cases' actions reach into it.
class EventTest : public ::testing::Test {
public:
    // Subscribes a callback that records `name`; B also runs the case's action. The capture
    // is small enough to live inside the callback object itself, and it is read again after
    // the action: a list that moved under a running callback shows up here under ASan.
    void add(const std::string& name) {
        names_.push_back(name);
        // The callback keeps a position, not a name or reference. names_ is never cleared, so the
        // positions stay valid from one table case to the next even though tokens_ is emptied
        // between them.
        std::size_t index = names_.size() - 1;
        tokens_.push_back(event_.subscribe([this, index](int) {
            calls_.push_back(names_[index]);
            // The name is recorded before the action runs, so B shows up in the list even when the
            // action removes B itself.
            if (names_[index] == "B" && action_) action_(*this);
            EXPECT_LT(index, names_.size());
        }));
    }
    Calls raise(int value = 0) {
        // The list starts empty for each call of this helper. An action that raises again calls
        // event_.raise directly instead, so the nested calls are appended to the same list and
        // their interleaving can be checked.
        calls_.clear();
        event_.raise(value);
        return calls_;
    }

    // Declared before tokens_, so it is destroyed after them and the tokens unsubscribe from an
    // event that still exists.
    engine::Event<int> event_;
    std::vector<engine::Subscription> tokens_;  // A, B, C, then whatever gets added
    std::deque<std::string> names_;
    Calls calls_;
    std::function<void(EventTest&)> action_;
    // Set by the first run of a case's action. The table loop puts it back to false before each
    // case.
    bool acted_ = false;
};

TEST_F(EventTest, RaisingWithNoSubscriberDoesNothing) {
    EXPECT_EQ(event_.subscriber_count(), 0u);
    EXPECT_THAT(raise(), IsEmpty());
    add("A");
    tokens_.clear();
    EXPECT_EQ(event_.subscriber_count(), 0u);
    EXPECT_THAT(raise(), IsEmpty());
}

TEST_F(EventTest, SubscribersAreCalledInSubscriptionOrderWithTheArguments) {
    // The fixture's event carries one int, so a separate event is used to show that several
    // arguments, one of them a reference, reach each subscriber.
    engine::Event<int, const std::string&> ev;
    std::vector<std::string> got;
    auto first = ev.subscribe(
        [&](int n, const std::string& s) { got.push_back("1:" + std::to_string(n) + s); });
    auto second = ev.subscribe(
        [&](int n, const std::string& s) { got.push_back("2:" + std::to_string(n) + s); });
    EXPECT_EQ(ev.subscriber_count(), 2u);
    ev.raise(7, "x");
    ev.raise(8, "y");
    EXPECT_THAT(got, ElementsAre("1:7x", "2:7x", "1:8y", "2:8y"));
}

// One change made by B in mid-raise. this_raise is what the raise containing the change must call,
// next_raise what the raise after it must call, and count_after must hold after both.
struct DuringRaiseCase {
    const char* name;
    std::function<void(EventTest&)> action;  // run once, by B
    Calls this_raise;
    Calls next_raise;
    std::size_t count_after;
};

TEST_F(EventTest, SubscribingAndUnsubscribingDuringARaise) {
    // Wraps an action so it takes effect once per case. std::exchange sets the flag before f runs,
    // so when f raises again, the nested B finds the flag set and returns instead of recursing
    // without end.
    auto once = [](std::function<void(EventTest&)> f) {
        return [f](EventTest& t) {
            if (std::exchange(t.acted_, true)) return;
            f(t);
        };
    };
    const std::vector<DuringRaiseCase> cases = {
        {"removes itself",
         once([](EventTest& t) { t.tokens_[1].reset(); }),
         {"A", "B", "C"},
         {"A", "C"},
         2},
        {"removes one not yet called",
         once([](EventTest& t) { t.tokens_[2].reset(); }),
         {"A", "B"},
         {"A", "B"},
         2},
        {"removes one already called",
         once([](EventTest& t) { t.tokens_[0].reset(); }),
         {"A", "B", "C"},
         {"B", "C"},
         2},
        {"removes everyone", once([](EventTest& t) { t.tokens_.clear(); }), {"A", "B"}, {}, 0},
        {"adds one",
         once([](EventTest& t) { t.add("D"); }),
         {"A", "B", "C"},
         {"A", "B", "C", "D"},
         4},
        {"adds enough to move the list",
         once([](EventTest& t) {
             // Three subscribers plus 40 make the final count of 43. They are added while B's
             // callback is still running, and none of them may be called by the raise in progress.
             for (int i = 0; i < 40; ++i) t.add("x");
         }),
         {"A", "B", "C"},
         [] {
             // Built by a lambda called on the spot, because an initializer list cannot repeat an
             // element: A, B, C and then 40 times "x".
             Calls c{"A", "B", "C"};
             c.insert(c.end(), 40, "x");
             return c;
         }(),
         43},
        {"removes itself and subscribes again",
         once([](EventTest& t) {
             // The new subscription goes to the end, so the next raise gives A, C, B2 and not A,
             // B2, C. The name "B2" differs from "B", so it does not trigger the action.
             t.tokens_[1].reset();
             t.add("B2");
         }),
         {"A", "B", "C"},
         {"A", "C", "B2"},
         3},
        {"raises again",
         once([](EventTest& t) { t.event_.raise(1); }),
         {"A", "B", "A", "B", "C", "C"},
         {"A", "B", "C"},
         3},
        {"removes one not yet called inside a nested raise",
         once([](EventTest& t) {
             // The nested raise runs to its end first and calls A, B and C. C is dropped after
             // that, so the outer raise stops after B and the whole list is A, B, A, B, C.
             t.event_.raise(1);
             t.tokens_[2].reset();
         }),
         {"A", "B", "A", "B", "C"},
         {"A", "B"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's subscriptions. Left in place, they would be called as well and
        // would raise every count.
        tokens_.clear();
        acted_ = false;
        action_ = c.action;
        add("A");
        add("B");
        add("C");
        EXPECT_THAT(raise(), c.this_raise);
        EXPECT_EQ(event_.subscriber_count(), c.count_after);
        // B calls its action in this raise too, but the flag is still set and the wrapper returns
        // at once, so the result shows the lasting effect of the single change.
        EXPECT_THAT(raise(), c.next_raise);
        EXPECT_EQ(event_.subscriber_count(), c.count_after);
    }
}

TEST_F(EventTest, CountDropsAtOnceWhenASubscriberLeavesDuringTheRaise) {
    // A count that two subscribers can never give, so a callback that did not run cannot pass for
    // one that did.
    std::size_t seen_inside = 99;
    auto a = event_.subscribe([&](int) {});
    // Declared before it is assigned, because the callback captures it by reference and resets it.
    engine::Subscription b;
    b = event_.subscribe([&](int) {
        b.reset();
        // Runs after the callback has ended its own subscription, and still reads its captures, so
        // the callable must stay alive until it returns.
        seen_inside = event_.subscriber_count();
    });
    EXPECT_EQ(event_.subscriber_count(), 2u);
    event_.raise(0);
    EXPECT_EQ(seen_inside, 1u);
    EXPECT_EQ(event_.subscriber_count(), 1u);
}

TEST_F(EventTest, TokensMoveResetAndOutliveTheirEvent) {
    int calls = 0;
    engine::Subscription empty;
    EXPECT_FALSE(empty.active());
    empty.reset();  // nothing to do

    engine::Subscription a = event_.subscribe([&](int) { ++calls; });
    EXPECT_TRUE(a.active());
    engine::Subscription moved(std::move(a));
    EXPECT_FALSE(a.active());  // the moved-from token is empty
    EXPECT_TRUE(moved.active());
    EXPECT_EQ(event_.subscriber_count(), 1u);
    event_.raise(0);
    EXPECT_EQ(calls, 1);
    a.reset();  // resetting the moved-from token leaves the subscription alone
    EXPECT_EQ(event_.subscriber_count(), 1u);

    // Assigning over a live token ends the subscription it held.
    int other_calls = 0;
    engine::Subscription other = event_.subscribe([&](int) { ++other_calls; });
    EXPECT_EQ(event_.subscriber_count(), 2u);
    other = std::move(moved);
    EXPECT_EQ(event_.subscriber_count(), 1u);
    // One more call for the subscription that has now moved through two tokens, taking calls from
    // 1 to 2, and none for the one that was assigned over.
    event_.raise(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other_calls, 0);

    other.reset();
    other.reset();
    EXPECT_FALSE(other.active());
    EXPECT_EQ(event_.subscriber_count(), 0u);
    event_.raise(0);
    EXPECT_EQ(calls, 2);

    // A token whose event is gone is inactive and resets quietly.
    engine::Subscription orphan;
    {
        engine::Event<> local;
        // The event dies at the closing brace while the token, declared outside, lives on.
        orphan = local.subscribe([] {});
        EXPECT_TRUE(orphan.active());
    }
    EXPECT_FALSE(orphan.active());
    orphan.reset();

    {
        engine::Subscription scoped = event_.subscribe([&](int) { ++calls; });
        EXPECT_EQ(event_.subscriber_count(), 1u);
    }
    EXPECT_EQ(event_.subscriber_count(), 0u);
}

// Listens in on_enable, stops in on_disable, and calls itself only through a weak handle.
class Listener : public engine::Component {
public:
    // One event shared by all listeners. It outlives any scene, so a subscription left behind
    // would show in its count.
    static inline engine::Event<int> Ping;
    std::vector<int> heard;
    std::function<void(Listener&)> on_heard;

    void on_enable() override {
        // Captured by value in the callback, which looks the listener up at each raise and does
        // nothing once it is gone.
        engine::Ref<Listener> self(*this);
        token_ = Ping.subscribe([self](int n) {
            if (auto* s = self.get()) s->hear(n);
        });
    }
    void on_disable() override { token_.reset(); }

private:
    void hear(int n) {
        // Recorded before the handler runs, so the value is in the list whatever the handler does
        // to the scene.
        heard.push_back(n);
        if (on_heard) on_heard(*this);
    }
    engine::Subscription token_;
};

class EventSceneTest : public EngineTest {};

TEST_F(EventSceneTest, ComponentsListenWhileEnabledAndARaiseSkipsOnesDisabledDuringIt) {
    Listener *first = nullptr, *second = nullptr;
    engine_->register_scene("Empty", [](engine::Scene&) {});
    load([&](engine::Scene& s) {
        first = &s.create_object("first").add_component<Listener>();
        second = &s.create_object("second").add_component<Listener>();
    });
    EXPECT_EQ(Listener::Ping.subscriber_count(), 2u);
    Listener::Ping.raise(1);
    EXPECT_THAT(first->heard, ElementsAre(1));
    EXPECT_THAT(second->heard, ElementsAre(1));

    // The first one's handler switches the second one off: the second is not called.
    first->on_heard = [](Listener& l) { l.scene().find("second")->set_active(false); };
    Listener::Ping.raise(2);
    EXPECT_THAT(first->heard, ElementsAre(1, 2));
    EXPECT_THAT(second->heard, ElementsAre(1));
    EXPECT_EQ(Listener::Ping.subscriber_count(), 1u);

    first->on_heard = nullptr;
    // Activating the object subscribes the listener again through on_enable, and disabling the
    // component then drops the token through on_disable, so the raise of 3 must miss it.
    second->game_object().set_active(true);
    second->set_enabled(false);
    Listener::Ping.raise(3);
    EXPECT_THAT(second->heard, ElementsAre(1));

    // The event outlives the scene; the scene's listeners are gone with it.
    eng().load_scene_now("Empty");
    // From here on, first and second point to components of the unloaded scene and must not be
    // read.
    EXPECT_EQ(Listener::Ping.subscriber_count(), 0u);
    Listener::Ping.raise(4);
}

}  // namespace
}  // namespace engine_test
