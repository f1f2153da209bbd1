#pragma once
// The advertising consent question on the shared canvas of the first scene: a card over a dimmed
// backdrop with what the player agrees to, No and Yes, and the privacy-policy button below them.
//   SharedUi shared = BuildSharedUi(kit);
//   shared.manager._consentPanel = &BuildConsentPanel(kit, shared.panels);
namespace engine {
class GameObject;
}
namespace quillo::ads::sample {
class ConsentPanel;
}
class UiKit;

/// Builds the hidden consent panel under `canvas` with its buttons bound to the panel's handlers.
quillo::ads::sample::ConsentPanel& BuildConsentPanel(const UiKit& kit, engine::GameObject& canvas);
