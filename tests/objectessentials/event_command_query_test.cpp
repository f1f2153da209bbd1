/*
 * Exercises events, commands and queries whose arguments travel type-erased, as a shared pointer
 * to a base type or in std::any, and are converted back when read. An event hands itself to its
 * listeners, a command stores its argument before running its action, and a query converts what
 * its runner answers. Two small subclasses add typed views, through which a missing argument gives
 * null or a default and one of another type throws.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "objectessentials/command.h"
#include "objectessentials/event.h"
#include "objectessentials/query.h"

namespace {

namespace oe = quillo::objectessentials;
using oe::scriptable::Command;
using oe::scriptable::Event;
using oe::scriptable::Query;

struct HitArgs : oe::IEventArgs {
    explicit HitArgs(int d) : damage(d) {}
    int damage;
};
struct OtherArgs : oe::IEventArgs {};

TEST(EventTest, RaiseNotifiesBinderThenBaseBinderThenRaisedWithCallerAndArgs) {
    Event event("Hit");
    engine::Object caller("Caller");
    engine::Object listener("Listener");
    const auto args = std::make_shared<HitArgs>(3);
    std::vector<std::string> order;
    // Runs inside each listener, so caller and arguments are checked during the raise. Comparing
    // the shared pointers shows that listeners get the same object, not a copy.
    const auto check = [&](oe::IEvent<>& e, const char* who) {
        order.push_back(who);
        EXPECT_EQ(e.ArgsValue(), args);
        EXPECT_EQ(std::any_cast<engine::Object*>(e.Caller()), &caller);
    };
    // The three listeners are attached in the reverse of the expected order, so the result can't
    // come from the order of attaching.
    auto raised = event.SubscribeRaised([&](oe::IEvent<>& e) { check(e, "Raised"); });
    event.BaseBinder().Bind(
        [&](std::any payload) {
            // std::any_cast needs the exact stored type: the payload is a pointer to the
            // interface, so a cast to Event* would throw.
            EXPECT_EQ(std::any_cast<oe::IEvent<>*>(payload), &event);
            check(event, "BaseBinder");
        },
        &listener);
    oe::EventExtensions::Bind(
        event, [&](oe::IEvent<>& e) { check(e, "Binder"); }, &listener);

    event.Raise(&caller, args);
    EXPECT_EQ(order, (std::vector<std::string>{"Binder", "BaseBinder", "Raised"}));
    EXPECT_EQ(oe::EventExtensions::GetArgs<HitArgs>(event)->damage, 3);
    EXPECT_EQ(oe::EventExtensions::GetArgs<OtherArgs>(event), nullptr);

    oe::EventExtensions::UnBind(event, &listener);
    EXPECT_FALSE(event.Binder().HasBinding(&listener));
}

// A typed event for the typed-arguments rules; the package itself ships only the untyped one.
class HitEvent : public Event, public oe::IEvent<HitArgs> {
  public:
    using Event::Event;
    using Event::Raise;
    // Passes typed arguments on as a base pointer, so both ways of raising share one path. The
    // using-declaration for Raise keeps the inherited overload visible beside this one; the test
    // needs it to raise with a base pointer and with OtherArgs.
    void Raise(std::any caller, std::shared_ptr<HitArgs> args) override {
        Event::Raise(std::move(caller), args);
    }
};

TEST(EventTest, TypedArgsKeepNoneAndRefuseAnotherType) {
    HitEvent event("Typed");
    engine::Object listener("Listener");
    // Starting at -1 means that a 0 can only come from the handler having run with null arguments.
    int seen = -1;
    oe::EventExtensions::Bind<HitArgs>(
        event, [&](oe::IEvent<>&, std::shared_ptr<HitArgs> a) { seen = a ? a->damage : 0; }, &listener);
    event.Raise(std::any(), std::make_shared<HitArgs>(9));
    EXPECT_EQ(seen, 9);
    event.Raise(std::any(), std::shared_ptr<oe::IEventArgs>());
    EXPECT_EQ(event.Args(), nullptr);
    EXPECT_EQ(seen, 0);
    EXPECT_THROW(event.Raise(std::any(), std::make_shared<OtherArgs>()), engine::InvalidCastError);
}

TEST(CommandTest, ExecuteStoresTheArgumentsThenRunsTheActionWithTheCommand) {
    Command command("Jump");
    std::vector<int> seen;
    command.SetAction([&](oe::ICommandItem<>& c) { seen.push_back(std::any_cast<int>(c.ArgsValue())); });
    command.Execute(std::any(4));
    // Executing without an argument keeps the stored one, so the action sees 4 a second time.
    command.Execute();
    EXPECT_EQ(seen, (std::vector<int>{4, 4}));
    EXPECT_EQ(oe::CommandExtensions::GetArgs<int>(command), 4);
    // Reading the stored int as a string gives an empty string here, whereas the typed Args() of
    // TypedCommand throws.
    EXPECT_EQ(oe::CommandExtensions::GetArgs<std::string>(command), "");

    Command idle("Idle");
    // With no action set, Execute still stores its argument.
    idle.Execute(std::any(std::string("kept")));
    EXPECT_EQ(oe::CommandExtensions::GetArgs<std::string>(idle), "kept");
}

class TypedCommand : public Command, public oe::ICommandItem<int> {
  public:
    using Command::Command;
    using Command::Execute;
};

TEST(CommandTest, TypedArgsDefaultForNoneAndRefuseAnotherType) {
    TypedCommand command("Typed");
    EXPECT_EQ(command.Args(), 0);
    // TypedCommand's using-declaration names only Command's Execute, which hides the typed one, so
    // that has to be called by its qualified name.
    command.oe::ICommandItem<int>::Execute(6);
    EXPECT_EQ(command.Args(), 6);
    command.SetArgsValue(std::string("six"));
    EXPECT_THROW(command.Args(), engine::InvalidCastError);
}

TEST(QueryTest, AsksTheRunnerAndConvertsTheAnswer) {
    Query query("Score");
    query.SetRunner([](std::any in) -> std::any {
        if (!in.has_value()) return {};
        // The pointer form of any_cast returns null for another type where the value form would
        // throw, so the runner can test for an int first.
        if (std::any_cast<int>(&in)) return std::any_cast<int>(in) * 2;
        return std::string("text");
    });
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((oe::QueryExtensions::Ask<int, std::any>(query, std::any())), 0);
    EXPECT_EQ((oe::QueryExtensions::Ask<int, int>(query, 21)), 42);
    EXPECT_THROW((oe::QueryExtensions::Ask<int, std::string>(query, "x")), engine::InvalidCastError);
}

TEST(QueryTest, WithoutARunnerWarnsWithTheQueryAndAnswersNone) {
    engine::LogCapture log;
    // This setting is static and outlasts the test, so it's put back at the end. The checks
    // between use EXPECT, which doesn't return early and skip that.
    engine::Log::SetConsoleEnabled(false);
    Query query("Lonely");
    EXPECT_FALSE(query.Ask(std::any(1)).has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No Runner Found For:Lonely (Query)"));
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
