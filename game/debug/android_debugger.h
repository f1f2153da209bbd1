#pragma once
// The phone output of the game's facade: the message, followed by " - " and the context's name
// when it has a live context, as a short toast through the game's ToastMessage.
#include "game/debug/i_debugger.h"

class AndroidDebugger : public IDebugger {
  public:
    void Debug(const std::string& message, const DebugContext& context) override;
};
