#pragma once
// Error types for broken rules of use. Callbacks that throw are caught at the engine's callback
// boundary, logged with the object's name, and the frame goes on.
#include <stdexcept>
#include <string>

namespace engine {

/// A call that is not allowed in the object's current state (raised without a message where
/// the rule has none).
class InvalidOperationError : public std::logic_error {
  public:
    /// The message says which rule was broken; the default is the generic one.
    explicit InvalidOperationError(
        const std::string& what = "Operation is not valid due to the current state of the object.")
        : std::logic_error(what) {}
};

namespace detail {
/// Throws the InvalidOperationError of a class-wide accessor called with no Engine running; kept
/// out of line, so the accessors that check for one stay small enough to inline.
[[noreturn]] void ThrowNoEngine();
}  // namespace detail

/// A value that is not of the type the caller asked for.
class InvalidCastError : public std::logic_error {
  public:
    /// The message names the asked and the actual type where known.
    explicit InvalidCastError(const std::string& what = "Specified cast is not valid.")
        : std::logic_error(what) {}
};

/// A handle (Ref<T>) was used to reach an object that has been destroyed, or that it never had;
/// the message names the handle's type.
class MissingReferenceError : public std::logic_error {
  public:
    /// `what` names the handle's type and whether the object died or was never given.
    explicit MissingReferenceError(const std::string& what) : std::logic_error(what) {}
};

/// An asset that is missing, malformed or has a field of the wrong type; the message names the
/// file and the field.
class AssetError : public std::runtime_error {
  public:
    /// `what` names the file and the field.
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
