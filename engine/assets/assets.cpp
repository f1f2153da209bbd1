/*
 * Turns JSON files below a root folder into settings assets and keeps each built one in a cache
 * for later requests. A load checks the name, looks for a cycle, parses the file, picks a factory
 * from its "type" field or the caller's fallback, and stores the result. Factories come from one
 * process-wide registry, so a type has to be registered before a file naming it is loaded. The
 * stack of names being loaded ties nested loads together: inner failures are thrown to the
 * enclosing load, and the outermost one logs them and returns null.
 */
#include "engine/assets/assets.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The type is kept beside the factory so that Register can tell a harmless repeat from two types
// claiming one name.
struct Registration {
    std::type_index type;
    Assets::Factory factory;
};

// A function-local static is built on first use, so registering from another file's static
// initialiser works whatever the initialisation order.
std::map<std::string, Registration, std::less<>>& Registry() {
    static std::map<std::string, Registration, std::less<>> registry;
    return registry;
}

// Template names stay whole, because the last "::" could lie inside their arguments; "engine::Foo"
// becomes "Foo". When demangling fails, the mangled name is used.
std::string ReadableName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Without its namespace, as Object::TypeName shows types.
    const auto pos = full.find('<') == std::string::npos ? full.rfind("::") : std::string::npos;
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

/// Names stay inside the root: relative, no "..", no empty parts.
bool IsSafeName(const std::string& name) {
    // Joining an absolute path to the root would replace the root, and an embedded NUL would cut
    // the name short once it reaches the system as a C string.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == ".." || part == "." || part.empty()) return false;
    }
    return name.back() != '/';
}

// Settings assets are small hand-written files; anything this large is a mistake, and reading it
// whole would only eat memory and start-up time.
constexpr std::uintmax_t kMaxAssetBytes = 16u << 20;

/// "line L, column C" of the character at `offset` (0-based) in `text`.
std::string LineAndColumn(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

/// Finds where parsing fails, for the errors nlohmann reports without a position (a number too
/// large for a double): walks the text again, building nothing.
class FailureLocator : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::size_t offset = 0;
    // Returning true from a handler keeps the parser going; the values themselves are dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        // The position is just past the offending token.
        offset = position >= token.size() ? position - token.size() : 0;
        // Stops the walk at the first error, so a later one cannot overwrite the offset.
        return false;
    }
};

/// The JSON object in `file`; AssetError naming the file when it is missing, unreadable, too
/// large, malformed (with the line and column where nlohmann gives none) or not an object.
nlohmann::json ReadDocument(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        throw AssetError(file +
                         (std::filesystem::exists(file, ec) ? ": cannot be read" : ": file not found"));
    }
    // The size is checked before anything is read. If it cannot be obtained, the check is skipped
    // and the read goes ahead.
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(file, sizeError);
    if (!sizeError && bytes > kMaxAssetBytes) {
        throw AssetError(file + ": " + std::to_string(bytes) + " bytes, more than the " +
                         std::to_string(kMaxAssetBytes >> 20) + " MiB a settings asset may have");
    }
    std::ostringstream read;
    // An empty file leaves the text empty, which the parser then rejects as malformed.
    read << in.rdbuf();
    const std::string text = read.str();
    nlohmann::json document;
    try {
        // parse_error derives from json::exception, so its handler must come first; its message
        // already holds a position. Only the other errors pay for a second parse.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(file + ": malformed JSON: " + e.what());
    } catch (const nlohmann::json::exception& e) {
        FailureLocator locator;
        nlohmann::json::sax_parse(text, &locator);
        throw AssetError(file + ": malformed JSON at " + LineAndColumn(text, locator.offset) + ": " +
                         e.what());
    }
    if (!document.is_object())
        AssetReader(document, file, "").Fail("", "expected a JSON object at the top level");
    return document;
}

/// Pops the name being loaded however the load ends.
class LoadingScope {
  public:
    LoadingScope(std::vector<std::string>& stack, const std::string& name) : stack_(stack) {
        stack_.push_back(name);
    }
    ~LoadingScope() { stack_.pop_back(); }
    // A copy would pop the stack a second time and remove the name of an enclosing load.
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

  private:
    std::vector<std::string>& stack_;
};

}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code ec;
    // A missing folder only warns: construction succeeds, and each later load reports its own
    // failure.
    if (!std::filesystem::is_directory(root_, ec)) {
        Log::Warning("Assets folder '" + root_.string() +
                     "' does not exist; settings assets will fail to load.");
    }
}

Assets::~Assets() = default;

std::filesystem::path Assets::PathOf(const std::string& relative) const {
    return root_ / relative;
}

void Assets::Register(const std::string& typeName, std::type_index type, Factory factory) {
    auto& registry = Registry();
    const auto it = registry.find(typeName);
    if (it != registry.end()) {
        // The same name and type again is accepted, and the first factory stays.
        if (it->second.type == type) return;
        throw InvalidOperationError("Asset type name '" + typeName + "' is already registered for " +
                                    ReadableName(it->second.type.name()) + ".");
    }
    registry.emplace(typeName, Registration{type, std::move(factory)});
}

// The returned pointer is owned by the cache. Failures are not cached, so asking again reads the
// file again and reports again.
SettingsAsset* Assets::LoadAsset(const std::string& name, const Factory& fallback) {
    if (const auto cached = cache_.find(name); cached != cache_.end()) return cached->second.get();
    const std::string file = PathOf(name + ".json").string();
    try {
        if (!IsSafeName(name)) {
            throw AssetError("Asset name '" + name + "' is not a relative name inside the assets folder");
        }
        // If A loads B and B asks for A, the stack is A, B and the message ends in "A -> B -> A".
        for (const std::string& pending : loading_) {
            if (pending != name) continue;
            std::string chain;
            for (const std::string& step : loading_)
                chain += step + " -> ";
            throw AssetError(file + ": assets refer to each other in a cycle: " + chain + name);
        }
        // Declared inside the try block so that unwinding pops this name before a handler runs.
        // There, an empty stack therefore means this was the outermost load.
        const LoadingScope scope(loading_, name);

        const nlohmann::json document = ReadDocument(file);
        const AssetReader reader(document, file, "");

        // A "type" field in the file wins over the fallback, even when the caller gave one.
        const Factory* factory = &fallback;
        if (reader.Has("type")) {
            const std::string typeName = reader.Get<std::string>("type");
            const auto it = Registry().find(typeName);
            if (it == Registry().end()) reader.Fail("type", "unknown asset type '" + typeName + "'");
            factory = &it->second.factory;
        } else if (!fallback) {
            reader.Fail("", "has no \"type\" field naming its asset type");
        }
        // The factory may load further assets through this object, which re-enters LoadAsset with
        // this name still on the stack.
        std::unique_ptr<SettingsAsset> asset = (*factory)(reader);
        if (!asset) throw AssetError(file + ": the asset could not be built");
        asset->SetName(name);
        SettingsAsset* result = asset.get();
        // Cached only once fully built, so a half-built asset is never handed out.
        cache_.emplace(name, std::move(asset));
        return result;
    } catch (const AssetError& e) {
        // A nested failure is announced without logging, then rethrown so that the asset depending
        // on it fails too unless its factory catches the error.
        if (!loading_.empty()) {
            Told(name, e.what());
            throw;
        }
        Failed("load", name, e.what());
    } catch (const std::exception& e) {
        if (!loading_.empty()) {
            Told(name, file + ": " + e.what());
            // Rethrown as AssetError with this file's name, so enclosing loads pass the message on
            // without putting their own file in front.
            throw AssetError(file + ": " + e.what());
        }
        Failed("load", name, file + ": " + e.what());
    }
    return nullptr;
}

// Neither the cache nor the loading stack is touched: each call parses the file afresh. The reader
// refers to a local document, so `read` must not keep it. Exceptions thrown by `read` are reported
// and give false as well.
bool Assets::Read(const std::string& name, const std::function<void(const AssetReader&)>& read) const {
    const std::string file = PathOf(name + ".json").string();
    try {
        if (!IsSafeName(name)) {
            throw AssetError("Asset name '" + name + "' is not a relative name inside the assets folder");
        }
        const nlohmann::json document = ReadDocument(file);
        read(AssetReader(document, file, ""));
        return true;
    } catch (const AssetError& e) {
        Failed("read", name, e.what());
    } catch (const std::exception& e) {
        Failed("read", name, file + ": " + e.what());
    }
    return false;
}

void Assets::ReportWrongType(const std::string& name, const SettingsAsset& asset,
                             const std::type_info& wanted) const {
    const std::string message = PathOf(name + ".json").string() + ": asset '" + name + "' is a " +
                                ReadableName(typeid(asset).name()) + ", not a " + ReadableName(wanted.name());
    // Inside another load this throws, which stops the asset being built; at the outermost level
    // it logs and returns normally.
    if (!loading_.empty()) {
        Told(name, message);
        throw AssetError(message);
    }
    Failed("load", name, message);
}

void Assets::Failed(const char* what, const std::string& name, const std::string& error) const {
    Log::Error(std::string("Could not ") + what + " asset '" + name + "': " + error);
    Told(name, error);
}

void Assets::Told(const std::string& name, const std::string& error) const {
    // Only the first failure is kept. With nested loads that is the innermost one, the root cause,
    // since it is told before the assets that depend on it.
    if (!firstFailure_) firstFailure_.emplace(name, error);
    loadFailed.Raise(name, error);
}

// The first match wins: the argument, a non-empty RINGFALL_ASSETS, the folder beside the
// executable, then the compiled-in path. The first two are taken without checking that they exist;
// the constructor of Assets warns if they don't.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& override) {
    if (!override.empty()) return override;
    if (const char* env = std::getenv("RINGFALL_ASSETS"); env && *env) return env;
    std::error_code ec;
    // The link gives the executable's real location whatever the working directory: /opt/game/app
    // leads to /opt/game/assets/resources. If it cannot be read, the compiled-in path is used.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path besideExe = exe.parent_path() / "assets" / "resources";
        if (std::filesystem::is_directory(besideExe, ec)) return besideExe;
    }
    return RINGFALL_SOURCE_ASSETS;
}

}  // namespace engine
