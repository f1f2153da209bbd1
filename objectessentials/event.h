#pragma once
// Events as shareable settings assets: raised with a caller and an argument object, observed
// through a typed binder, a type-erased binder and a plain multicast event, in that order.
#include <any>
#include <functional>
#include <memory>

#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "objectessentials/object_item.h"
#include "objectessentials/object_scriptable.h"

namespace engine {
class AssetReader;
}

namespace quillo::objectessentials {

/// Marks event arguments.
class IEventArgs {
  public:
    virtual ~IEventArgs() = default;
};

template <class T = void>
class IEvent;

/// An event item (`IEvent<>`); `IEvent<T>` adds typed arguments.
template <>
class IEvent<void> : public virtual IObjectItem,
                     public virtual IBaseBinderProvider,
                     public virtual IBinderProvider<IEvent<>&> {
  public:
    using RaisedHandler = std::function<void(IEvent<>&)>;

    /// Adds a handler of `Raised`; it stays subscribed while the returned subscription lives.
    [[nodiscard]] virtual engine::Subscription SubscribeRaised(RaisedHandler handler) = 0;
    /// The arguments of the last raise (none before the first).
    virtual std::shared_ptr<IEventArgs> ArgsValue() const = 0;
    /// The caller of the last raise (none before the first).
    virtual const std::any& Caller() const = 0;
    /// Records the caller and arguments, then notifies every observer.
    virtual void Raise(std::any caller, std::shared_ptr<IEventArgs> args) = 0;
};

template <class T>
class IEvent : public virtual IEvent<> {
  public:
    /// `ArgsValue` as a T: none stays none, arguments of another type are InvalidCastError.
    std::shared_ptr<T> Args() const {
        const auto args = ArgsValue();
        if (!args) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(args);
        if (!typed) throw engine::InvalidCastError();
        return typed;
    }
    using IEvent<>::Raise;
    /// Raises with typed arguments.
    virtual void Raise(std::any caller, std::shared_ptr<T> args) = 0;
};

namespace scriptable {

class Event : public ObjectScriptable, public virtual IEvent<> {
  public:
    using ObjectScriptable::ObjectScriptable;

    /// An event asset; it has no saved fields.
    static std::unique_ptr<Event> FromAsset(const engine::AssetReader& reader);

    [[nodiscard]] engine::Subscription SubscribeRaised(RaisedHandler handler) override;
    std::shared_ptr<IEventArgs> ArgsValue() const override { return argsValue_; }
    const std::any& Caller() const override { return caller_; }
    /// Stores caller and arguments, then raises `Binder`, `BaseBinder` and `Raised` in that order.
    void Raise(std::any caller, std::shared_ptr<IEventArgs> args) override;
    ::quillo::objectessentials::Binder<std::any>& BaseBinder() override { return baseBinder_; }
    ::quillo::objectessentials::Binder<IEvent<>&>& Binder() override { return binder_; }

  private:
    engine::Event<Event, IEvent<>&> raised_;
    std::shared_ptr<IEventArgs> argsValue_;
    std::any caller_;
    ::quillo::objectessentials::Binder<IEvent<>&> binder_;
    ::quillo::objectessentials::Binder<std::any> baseBinder_;
};

}  // namespace scriptable

class EventExtensions {
  public:
    /// Binds `action` on the event's binder under `binding`; returns that binder.
    static Binder<IEvent<>&>& Bind(IEvent<>& value, std::function<void(IEvent<>&)> action,
                                   const engine::Object* binding) {
        value.Binder().Bind(std::move(action), binding);
        return value.Binder();
    }

    /// Binds, under `binding`, a handler that passes the event and its typed arguments to `action`.
    template <class T>
    static Binder<IEvent<>&>& Bind(IEvent<T>& value,
                                   std::function<void(IEvent<>&, std::shared_ptr<T>)> action,
                                   const engine::Object* binding) {
        IEvent<T>* typed = &value;
        value.Binder().Bind(
            [typed, action = std::move(action)](IEvent<>& e) {
                if (action) action(e, typed->Args());
            },
            binding);
        return value.Binder();
    }

    /// Unbinds `binding` from the event's binder.
    static void UnBind(IEvent<>& value, const engine::Object* binding) { value.Binder().UnBind(binding); }

    /// The last arguments when they are a T, else none.
    template <class T>
    static std::shared_ptr<T> GetArgs(const IEvent<>& value) {
        return std::dynamic_pointer_cast<T>(value.ArgsValue());
    }
};

}  // namespace quillo::objectessentials
