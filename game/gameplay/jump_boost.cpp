/*
 * Gives a living ball its boost on contact.
 */
#include "game/gameplay/jump_boost.h"

#include "engine/core/lifetime.h"
#include "engine/physics/collider.h"
#include "game/gameplay/player.h"

void JumpBoost::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Player* player = other.gameObject().GetComponent<Player>();
    // A dead ball leaves the trigger in place, so it can still be used afterwards.
    if (!player || player->IsDied()) return;
    player->SetBoosted(true);
    engine::Destroy(gameObject());
}
