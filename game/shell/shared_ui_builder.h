#pragma once
// The interface of the first scene, kept for the whole run: SharedUIManager with the pop-up on
// the shared canvas and the fade on the topmost one. The advertising work puts its consent panel
// on the shared canvas and into the manager's consent slot:
//   SharedUi shared = BuildSharedUi(kit);
//   auto& consent = kit.Panel<ConsentPanel>("ConsentPanel", shared.panels, "PopUp");
//   shared.manager._consentPanel = &consent;
namespace engine {
class GameObject;
}
class SharedUIManager;
class UiKit;

struct SharedUi {
    SharedUIManager& manager;
    /// The shared canvas (under the manager's object): panels every scene shares go here.
    engine::GameObject& panels;
};

/// Builds SharedUIManager, its canvases, the pop-up and the fade in the scene being built.
SharedUi BuildSharedUi(const UiKit& kit);
