#pragma once
// The logging facade: UDebug::Debug routes a message to the outputs that the "UDebugSettings"
// asset lists for the platform the game runs on (all of them, switched on or not, while the
// engine holds the DeveloperDebugOutputs switch). The outputs are chosen on the first message of a
// run (an engine's life) and kept for the rest of it; each output's tag filter is read afresh on
// every message.
//   UDebug::Debug("Loaded");                         no context, no tags
//   UDebug::Debug("Loaded", this, "Ads", "Net");     about this object, two tags
//   UDebug::Debug("Loaded", "Ads");                  no context, one tag
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "udebug/i_debugger.h"

namespace quillo::qudebug {

/// A tag argument: anything a string can be made from, and not a context object.
template <class T>
concept TagArgument =
    std::convertible_to<const T&, std::string_view> && !std::convertible_to<const T&, DebugContext>;

class UDebug {
  public:
    /// Writes `message` about `context` with `tags` through the current outputs.
    static void Debug(const std::string& message, const DebugContext& context,
                      const std::vector<std::string>& tags);

    template <TagArgument... Tags>
    static void Debug(const std::string& message, const DebugContext& context, const Tags&... tags) {
        Debug(message, context, std::vector<std::string>{std::string(std::string_view(tags))...});
    }
    template <TagArgument... Tags>
    static void Debug(const std::string& message, const Tags&... tags) {
        Debug(message, DebugContext(), std::vector<std::string>{std::string(std::string_view(tags))...});
    }

    /// The outputs of this run, chosen on first use; none without a running engine. A missing or
    /// broken "UDebugSettings" asset leaves a run without outputs (the asset error is logged once).
    static IDebugger* CurrentDebugger();
};

}  // namespace quillo::qudebug
