#pragma once
// A debugger's tag filter: active black-listed tags keep a message out, a non-empty active white
// list lets only messages carrying one of its tags in, and `_debugTags` off strips the tags from
// what is written.
//   "settings": {"_whiteList": [{"tag": "Ads", "active": true}], "_blackList": [], "_debugTags": true}
#include <string>
#include <vector>

namespace engine {
class AssetReader;
}

namespace quillo::qudebug {

struct TagAndActive {
    std::string tag;
    bool active = false;
};

class DebuggerSettings {
  public:
    /// Reads the fields above (each optional: empty lists, tags stripped, as in a new asset).
    static DebuggerSettings FromAsset(const engine::AssetReader& reader);

    bool DebugTags() const { return _debugTags; }
    /// The tags of the active white-list entries, in list order.
    std::vector<std::string> WhiteList() const;
    /// The tags of the active black-list entries, in list order.
    std::vector<std::string> BlackList() const;

    /// False when any tag is actively black-listed; else true when the active white list is empty
    /// or holds one of the tags (exact, case-sensitive comparison).
    bool IsTagsAllowed(const std::vector<std::string>& tags) const;

    std::vector<TagAndActive> _whiteList;
    std::vector<TagAndActive> _blackList;
    bool _debugTags = false;
};

}  // namespace quillo::qudebug
