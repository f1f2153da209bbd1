#pragma once
// A configured output of the logging facade: a settings asset with its own tag filter. Debug
// filters by the tags and hands the message on to the output's WriteDebug; BuildString gives the
// text to write:
//   "Loaded :[]"                 no context, no tags
//   "Loaded - Player:[Ads,Net]"  context named Player, tags Ads and Net
#include <string>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "udebug/debugger_settings.h"
#include "udebug/i_debugger.h"

namespace quillo::qudebug {

class Debugger : public engine::SettingsAsset, public IDebugger {
  public:
    /// Writes a message with no tags, or one whose tags the settings allow; strips the tags first
    /// when the settings do not write them.
    void Debug(const std::string& message, const DebugContext& context,
               const std::vector<std::string>& tags) override;
    /// `message`, a blank, "- <context name>:" (":" alone without a live context), then the tags
    /// joined by "," in square brackets.
    virtual std::string BuildString(const std::string& message, const DebugContext& context,
                                    const std::vector<std::string>& tags) const;

    const DebuggerSettings& Settings() const { return settings; }

  protected:
    /// Writes to the output.
    virtual void WriteDebug(const std::string& message, const DebugContext& context,
                            const std::vector<std::string>& tags) = 0;

    DebuggerSettings settings;
};

}  // namespace quillo::qudebug
