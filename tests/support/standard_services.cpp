#include "tests/support/standard_services.h"

namespace testing_support {
void InstallStandardServices(engine::Engine&) {}
}  // namespace testing_support
