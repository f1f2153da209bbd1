#pragma once
// The Nexa network's entry point: its services start asynchronously.
#include "simulated/adnetworks/nexa_types.h"
#include "simulated/adnetworks/sdk_task.h"

namespace adnetworks::nexa {

class NexaServices {
  public:
    /// Starts the services for the options' game id. The task completes on the network's thread;
    /// it fails with InitializationFailedException when they cannot start (no game id among them).
    static Task InitializeAsync(const InitializationOptions& options);
    /// Whether the player agreed to personalised adverts; adverts fetched afterwards follow it.
    static void SetUserConsent(bool agreed);
};

}  // namespace adnetworks::nexa
