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
    // No test may start a browser: addresses that pass the checks are only recorded.
    engine.Service<engine::Platform>().SetRecordingURLs(true);
}

}  // namespace testing_support
