// libFuzzer entry point: a settings asset file. It is read as the engine reads every asset (the
// document, then typed fields through AssetReader, every getter on every field, nested objects and
// arrays), and built as the engine's own asset types (the interface's animations, particle
// settings). Anything may be refused with an AssetError naming file and field; nothing may crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/asset_reader.h"
#include "engine/assets/assets.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/render/particle_settings.h"
#include "engine/ui/animation_library.h"

namespace {

/// Calls `read`, ignoring the AssetError a wrong field raises.
template <class F>
void Try(F&& read) {
    try {
        read();
    } catch (const engine::AssetError&) {
    }
}

void Walk(const engine::AssetReader& reader, int depth) {
    if (depth > 8 || !reader.json().is_object()) return;
    for (const auto& item : reader.json().items()) {
        // A plain copy: clang 14 cannot capture a structured binding in the lambdas below.
        const std::string field = item.key();
        Try([&] { (void)reader.Get<bool>(field); });
        Try([&] { (void)reader.Get<int>(field); });
        Try([&] { (void)reader.Get<std::int64_t>(field); });
        Try([&] { (void)reader.Get<float>(field); });
        Try([&] { (void)reader.Get<double>(field); });
        Try([&] { (void)reader.Get<std::string>(field); });
        Try([&] { (void)reader.GetInRange<int>(field, -1000, 1000); });
        Try([&] { (void)reader.GetInRange<float>(field, 0.f, 1.f); });
        Try([&] { (void)reader.GetColor(field); });
        Try([&] { (void)reader.GetVec2(field); });
        Try([&] { (void)reader.GetVec3(field); });
        Try([&] { (void)reader.GetIVec2(field); });
        Try([&] { (void)reader.GetIVec3(field); });
        Try([&] { Walk(reader.Child(field), depth + 1); });
        Try([&] {
            for (const engine::AssetReader& element : reader.Array(field)) {
                Try([&] { (void)element.As<float>(); });
                Try([&] { (void)element.As<std::string>(); });
                Walk(element, depth + 1);
            }
        });
    }
}

/// A folder of this process for the one asset file each input becomes, removed at exit.
class Folder {
  public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("ringfall-fuzz-assets-" + std::to_string(::getpid()))) {
        engine::Log::SetConsoleEnabled(false);
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const std::filesystem::path& Root() {
    static const Folder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& root = Root();
    std::ofstream(root / "Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Assets assets(root);
    assets.Read("Fuzz", [](const engine::AssetReader& reader) {
        Walk(reader, 0);
        Try([&] { (void)engine::ParticleSettings::FromAsset(reader); });
    });
    (void)assets.Load<engine::ui::AnimationLibrary>("Fuzz");
    return 0;
}
