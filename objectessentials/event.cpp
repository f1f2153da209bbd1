/*
 * Implements the event asset, whose raise stores arguments and caller first because observers
 * receive only the event and read both from it.
 */
#include "objectessentials/event.h"

#include "engine/assets/asset_reader.h"

namespace quillo::objectessentials::scriptable {

std::unique_ptr<Event> Event::FromAsset(const engine::AssetReader&) {
    return std::make_unique<Event>();
}

engine::Subscription Event::SubscribeRaised(RaisedHandler handler) {
    return raised_.Subscribe(std::move(handler));
}

void Event::Raise(std::any caller, std::shared_ptr<IEventArgs> args) {
    argsValue_ = std::move(args);
    caller_ = std::move(caller);
    binder_.Raised(*this);
    // The cast fixes the stored type as IEvent<>*, since std::any_cast matches exact types only.
    baseBinder_.Raised(std::any(static_cast<IEvent<>*>(this)));
    raised_.Raise(*this);
}

}  // namespace quillo::objectessentials::scriptable
