#include "tests/support/standard_services.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/core_services.h"
#include "engine/platform/platform.h"

namespace testing_support {

void InstallStandardServices(engine::Engine& engine) {
    engine::InstallCoreServices(engine);
    // No test may start a browser: addresses that pass the checks are only logged.
    engine.Service<engine::Platform>().SetOpener([](const std::vector<std::string>& argv) {
        engine::Log::Info("OpenURL (test opener): " + argv.back());
        return true;
    });
}

}  // namespace testing_support
