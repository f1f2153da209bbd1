#pragma once
// Several outputs as one: each message goes to every debugger, in order. The list is fixed at
// construction; the debuggers (settings assets of the run) must outlive it.
#include <string>
#include <vector>

#include "udebug/i_debugger.h"

namespace quillo::qudebug {

class CombinedDebugger : public IDebugger {
  public:
    explicit CombinedDebugger(std::vector<IDebugger*> debuggers = {});

    void Debug(const std::string& message, const DebugContext& context,
               const std::vector<std::string>& tags) override;

    auto begin() const { return _debuggers.begin(); }
    auto end() const { return _debuggers.end(); }
    std::size_t size() const { return _debuggers.size(); }

  private:
    std::vector<IDebugger*> _debuggers;
};

}  // namespace quillo::qudebug
