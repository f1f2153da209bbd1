/*
 * Reads a tag filter from an asset and decides whether a message's tags pass it. The stored lists
 * keep inactive entries as well, and Active picks out the live ones on each query. A change to the
 * public lists therefore takes effect at the next check.
 */
#include "udebug/debugger_settings.h"

#include <algorithm>

#include "engine/assets/asset_reader.h"

namespace quillo::qudebug {

namespace {

std::vector<TagAndActive> ReadList(const engine::AssetReader& reader, const char* field) {
    std::vector<TagAndActive> list;
    for (const auto& entry : reader.Array(field))
        list.push_back(TagAndActive{entry.Get<std::string>("tag"), entry.Get<bool>("active", false)});
    return list;
}

std::vector<std::string> Active(const std::vector<TagAndActive>& list) {
    std::vector<std::string> tags;
    for (const auto& entry : list) {
        if (entry.active) tags.push_back(entry.tag);
    }
    return tags;
}

bool Contains(const std::vector<std::string>& list, const std::string& tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

}  // namespace

DebuggerSettings DebuggerSettings::FromAsset(const engine::AssetReader& reader) {
    DebuggerSettings settings;
    settings._whiteList = ReadList(reader, "_whiteList");
    settings._blackList = ReadList(reader, "_blackList");
    settings._debugTags = reader.Get<bool>("_debugTags", false);
    return settings;
}

std::vector<std::string> DebuggerSettings::WhiteList() const {
    return Active(_whiteList);
}

std::vector<std::string> DebuggerSettings::BlackList() const {
    return Active(_blackList);
}

bool DebuggerSettings::IsTagsAllowed(const std::vector<std::string>& tags) const {
    const std::vector<std::string> black = BlackList();
    // The black list is checked first and so wins: with Ads white-listed and Net black-listed, a
    // message tagged Ads and Net is refused.
    for (const auto& tag : black) {
        if (Contains(tags, tag)) return false;
    }
    const std::vector<std::string> white = WhiteList();
    if (white.empty()) return true;
    // One match is enough. An empty tag list would give false here, but Debugger::Debug does not
    // ask about untagged messages.
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& tag) { return Contains(white, tag); });
}

}  // namespace quillo::qudebug
