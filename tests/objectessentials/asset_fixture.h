/*
 * Registers the asset types, points the engine at the temporary folder, and lets a test write JSON
 * there and load it back by the same name.
 */
#pragma once
// A headless engine whose assets folder is a fresh temporary directory the test writes into.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "objectessentials/register_asset_types.h"
#include "tests/support/headless_fixture.h"

namespace oe_testing {

class AssetTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        // Comes before the base set-up, so the types are already known when that runs.
        quillo::objectessentials::RegisterAssetTypes();
        HeadlessTest::SetUp();
    }

    engine::EngineConfig MakeConfig() override {
        auto config = HeadlessTest::MakeConfig();
        config.assetsDir = assets_.path();
        return config;
    }

    /// Writes "<assets>/<name>.json".
    void WriteAsset(const std::string& name, const std::string& json) {
        const auto file = assets_.path() / (name + ".json");
        // A name may contain folders, such as "tiles/red", and opening a file does not create
        // them.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    template <class T>
    T* Load(const std::string& name) {
        return engine::Resources::Load<T>(name);
    }

    testing_support::TempDir assets_;
};

}  // namespace oe_testing
