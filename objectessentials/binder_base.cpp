/*
 * Keeps the entries behind a binder in one vector, each holding an object key and an optional
 * string id. Binding throws when its key or id is already present, while unbinding an absent one
 * does nothing. Changes to the list advance a version counter, and a checked iterator throws on
 * its next step once its own version no longer matches.
 */
#include <algorithm>

#include "objectessentials/binder.h"

namespace quillo::objectessentials {

namespace {
// Null maps to 0, the same key that entries bound by string id carry.
std::uint64_t KeyOf(const engine::Object* binding) {
    return binding ? binding->id() : 0;
}
}  // namespace

BinderBase::CheckedEntries::Iterator& BinderBase::CheckedEntries::Iterator::operator++() {
    if (owner_->version_ != version_) throw engine::InvalidOperationError();
    ++index_;
    return *this;
}

void BinderBase::BindOwned(std::any raised, const engine::Object* binding) {
    const std::uint64_t key = KeyOf(binding);
    if (std::any_of(binds_.begin(), binds_.end(),
                    [key](const BindSettings& b) { return b.binding == key; })) {
        throw engine::InvalidOperationError();
    }
    binds_.push_back(BindSettings{key, std::move(raised), std::nullopt});
    ++version_;
}

void BinderBase::BindWithId(std::any raised, std::optional<std::string> id) {
    if (std::any_of(binds_.begin(), binds_.end(), [&id](const BindSettings& b) { return b.id == id; })) {
        throw engine::InvalidOperationError();
    }
    binds_.push_back(BindSettings{0, std::move(raised), std::move(id)});
    ++version_;
}

void BinderBase::UnBind(const engine::Object* binding) {
    const std::uint64_t key = KeyOf(binding);
    // The version moves only when something was erased, so unbinding an absent key does not make a
    // walk in progress throw.
    if (std::erase_if(binds_, [key](const BindSettings& b) { return b.binding == key; }) > 0) ++version_;
}

void BinderBase::UnBind(const std::optional<std::string>& id) {
    if (std::erase_if(binds_, [&id](const BindSettings& b) { return b.id == id; }) > 0) ++version_;
}

bool BinderBase::HasBinding(const engine::Object* binding) const {
    const std::uint64_t key = KeyOf(binding);
    return std::any_of(binds_.begin(), binds_.end(),
                       [key](const BindSettings& b) { return b.binding == key; });
}

bool BinderBase::HasBinding(const std::optional<std::string>& id) const {
    return std::any_of(binds_.begin(), binds_.end(), [&id](const BindSettings& b) { return b.id == id; });
}

void BinderBase::Clear() {
    binds_.clear();
    ++version_;
}

void BinderBase::ClearEmpty() {
    // Both parts must be missing: key 0 with id "a" stays, key 0 with no id or a zero-length one
    // goes.
    const auto empty = [](const BindSettings& b) { return b.binding == 0 && (!b.id || b.id->empty()); };
    if (std::erase_if(binds_, empty) > 0) ++version_;
}

}  // namespace quillo::objectessentials
