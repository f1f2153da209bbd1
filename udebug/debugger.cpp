#include "udebug/debugger.h"

namespace quillo::qudebug {

void Debugger::Debug(const std::string& message, const DebugContext& context,
                     const std::vector<std::string>& tags) {
    // A tagged message is written when its tags are allowed: the filter keeps out black-listed tags
    // and, with a white list, everything not on it.
    if (!tags.empty() && !settings.IsTagsAllowed(tags)) return;
    if (!settings.DebugTags()) {
        WriteDebug(message, context, {});
        return;
    }
    WriteDebug(message, context, tags);
}

std::string Debugger::BuildString(const std::string& message, const DebugContext& context,
                                  const std::vector<std::string>& tags) const {
    std::string text = message;
    text += ' ';
    if (const engine::Object* object = context.get()) {
        text += "- ";
        text += object->name();
    }
    text += ":[";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i > 0) text += ',';
        text += tags[i];
    }
    text += ']';
    return text;
}

}  // namespace quillo::qudebug
