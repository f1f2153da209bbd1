#pragma once
// Commands as shareable settings assets: an argument object and an action that receives the
// command. Executing with arguments stores them, then runs the action.
#include <any>
#include <functional>
#include <memory>

#include "objectessentials/object_cast.h"
#include "objectessentials/object_item.h"
#include "objectessentials/object_scriptable.h"

namespace engine {
class AssetReader;
}

namespace quillo::objectessentials {

class ICommand {
  public:
    virtual ~ICommand() = default;
    /// Runs the command with its current arguments.
    virtual void Execute() = 0;
};

template <class T = void>
class ICommandItem;

template <>
class ICommandItem<void> : public virtual IObjectItem, public virtual ICommand {
  public:
    using ActionHandler = std::function<void(ICommandItem<>&)>;

    virtual const std::any& ArgsValue() const = 0;
    virtual void SetArgsValue(std::any args) = 0;
    virtual const ActionHandler& Action() const = 0;
    virtual void SetAction(ActionHandler action) = 0;
    using ICommand::Execute;
    /// Stores `args` as the arguments, then executes.
    virtual void Execute(std::any args) = 0;
};

template <class T>
class ICommandItem : public virtual ICommandItem<> {
  public:
    /// The arguments as a T: T's default when none, InvalidCastError when of another type.
    T Args() const { return ConvertObject<T>(ArgsValue()); }
    using ICommandItem<>::Execute;
    /// Executes with typed arguments.
    void Execute(T args) { static_cast<ICommandItem<>&>(*this).Execute(std::any(std::move(args))); }
};

namespace scriptable {

class Command : public ObjectScriptable, public virtual ICommandItem<> {
  public:
    using ObjectScriptable::ObjectScriptable;

    /// A command asset; it has no saved fields.
    static std::unique_ptr<Command> FromAsset(const engine::AssetReader& reader);

    const std::any& ArgsValue() const override { return argsValue_; }
    void SetArgsValue(std::any args) override { argsValue_ = std::move(args); }
    const ActionHandler& Action() const override { return action_; }
    void SetAction(ActionHandler action) override { action_ = std::move(action); }
    /// Runs `Action` with this command; nothing happens while no action is set.
    void Execute() override;
    void Execute(std::any args) override;

  private:
    std::any argsValue_;
    ActionHandler action_;
};

}  // namespace scriptable

class CommandExtensions {
  public:
    /// The command's arguments when they are a T, else T's default.
    template <class T>
    static T GetArgs(const ICommandItem<>& value) {
        return ObjectOrDefault<T>(value.ArgsValue());
    }
};

}  // namespace quillo::objectessentials
