#pragma once
// Holds the interface every scene shares: the fade that scene loads go behind, the pop-up and the
// advertising consent panel. A singleton of the first scene, kept across loads with the panels
// under its object.
#include "engine/core/ref.h"
#include "game/shell/fade_effect_panel.h"
#include "game/shell/pop_up_panel.h"
#include "game/shell/show_hidable.h"
#include "game/shell/singleton.h"

class SharedUIManager : public Singleton<SharedUIManager> {
  public:
    /// The registered instance's panels; each throws InvalidOperationError naming what is missing
    /// when there is no SharedUIManager or the panel was not set.
    static ::FadeEffectPanel& FadeEffectPanel();
    static ::PopUpPanel& PopUpPanel();
    static ShowHidable& ConsentPanel();

    // Set in scene data.
    engine::Ref<::FadeEffectPanel> _fadeEffectPanel;
    engine::Ref<::PopUpPanel> _popUpPanel;
    /// The advertising package's consent panel (a show/hide panel of its own copy).
    engine::Ref<ShowHidable> _consentPanel;
};
