#pragma once
// Binds values to text labels: the label is rewritten at each change of the value (not at the
// time of binding). A label is any engine object with SetText(std::string); the label itself is
// the binding's owner, so unbinding it removes the binding.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "objectessentials/value.h"

namespace quillo::objectessentials {

class ValueExtensions {
  public:
    /// `format` with every "{0}" replaced by `datum`.
    static std::string Format(std::string_view format, const std::string& datum) {
        std::string out;
        for (std::size_t i = 0; i < format.size();) {
            if (format.compare(i, 3, "{0}") == 0) {
                out += datum;
                i += 3;
            } else {
                out += format[i++];
            }
        }
        return out;
    }

    /// Writes `format` with the value's datum into `text` at each change of the value.
    template <class Label>
    static void Bind(IValue<>& value, Label& text, std::string format = "{0}") {
        IValue<>* source = &value;
        engine::Ref<Label> label(&text);
        value.BaseBinder().Bind(
            [source, label, format](const std::any&) {
                if (label) label->SetText(Format(format, source->ValueText()));
            },
            &text);
    }

    /// Starts on `runner`, at each change of the value, the routine `anim(text, value.Get())`.
    template <TypedValue V, class Label>
    static void Bind(V& value, Label& text,
                     std::function<engine::Routine(Label&, typename V::value_type)> anim,
                     engine::Component& runner) {
        IValue<typename V::value_type>* source = &value;
        engine::Ref<Label> label(&text);
        engine::Ref<engine::Component> host(&runner);
        value.BaseBinder().Bind(
            [source, label, host, anim](const std::any&) {
                if (!label || !host || !anim) return;
                host->StartRoutine(anim(*label, source->Get()));
            },
            &text);
    }

    /// Removes `binding` from the value's type-erased binder.
    static void UnBind(IValue<>& value, const engine::Object* binding) { value.BaseBinder().UnBind(binding); }
    /// Removes `binding` from the value's typed binder, then from its type-erased binder.
    template <TypedValue V>
    static void UnBind(V& value, const engine::Object* binding) {
        static_cast<IValue<typename V::value_type>&>(value).Binder().UnBind(binding);
        value.BaseBinder().UnBind(binding);
    }
};

}  // namespace quillo::objectessentials
