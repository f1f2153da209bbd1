#pragma once
// The desktop output of the game's facade: the message, unchanged, as an information line of the
// engine log with its context.
#include "game/debug/i_debugger.h"

class EditorDebugger : public IDebugger {
  public:
    void Debug(const std::string& message, const DebugContext& context) override;
};
