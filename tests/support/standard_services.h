#pragma once
namespace engine {
class Engine;
}
namespace testing_support {
/// Adds the services every headless test gets (store, assets, platform) once they exist.
void InstallStandardServices(engine::Engine& engine);
}  // namespace testing_support
