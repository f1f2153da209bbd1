/*
 * Turns the network's callback-style start into a Task and passes the player's consent choice to
 * the same network object.
 */
#include "simulated/adnetworks/nexa_services.h"

#include <memory>

#include "simulated/adnetworks/ad_network.h"
#include "simulated/adnetworks/ad_networks.h"

namespace adnetworks::nexa {

Task NexaServices::InitializeAsync(const InitializationOptions& options) {
    // TaskSource cannot be copied, so the callback shares ownership of it; were it a local,
    // returning would abandon the task.
    auto source = std::make_shared<TaskSource>();
    Task task = source->task();
    const bool hasGameId = !options.gameId().empty();
    AdNetworks::Current().nexa().Initialize([source, hasGameId](const std::optional<AdFailure>& failure) {
        // The network's own failure wins over a missing game id, whose message appears only when
        // the network reported none.
        if (failure) {
            source->SetException(std::make_exception_ptr(InitializationFailedException(failure->message)));
        } else if (!hasGameId) {
            source->SetException(
                std::make_exception_ptr(InitializationFailedException("No game id was given.")));
        } else {
            source->SetResult();
        }
    });
    return task;
}

void NexaServices::SetUserConsent(bool agreed) {
    AdNetworks::Current().nexa().SetPersonalised(agreed);
}

}  // namespace adnetworks::nexa
