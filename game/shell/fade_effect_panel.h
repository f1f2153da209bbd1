#pragma once
// The full-screen cover that scene loads go behind: a show/hide panel that adds nothing.
#include "game/shell/show_hidable.h"

class FadeEffectPanel : public ShowHidable {};
