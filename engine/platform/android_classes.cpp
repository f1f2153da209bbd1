// The Java classes the emulated device offers: the application's player class with the running
// activity, the application context, java.lang.String, java.lang.Runnable and
// android.widget.Toast. Each method checks its arguments as the Java one would.
#include <memory>
#include <string>

#include "engine/platform/android_java_bridge.h"
#include "engine/platform/android_toast_queue.h"

namespace engine::android {

namespace {

constexpr const char* kApplicationClass = "android.app.Application";
constexpr const char* kStringClass = "java.lang.String";
constexpr const char* kRunnableClass = "java.lang.Runnable";
constexpr const char* kToastClass = "android.widget.Toast";
// Scripts read these two as Toast's static fields. makeText stores whatever int it is given, and
// only show compares it with kLengthLong.
constexpr int kLengthShort = 0;
constexpr int kLengthLong = 1;

struct StringInstance : JavaInstance {
    StringInstance(const JavaClassDef& cls, std::string v) : JavaInstance(cls), value(std::move(v)) {}
    std::string value;
};

// The body may be an empty function; the class's run method tests for that before calling it.
struct RunnableInstance : JavaInstance {
    RunnableInstance(const JavaClassDef& cls, std::function<void()> b)
        : JavaInstance(cls), body(std::move(b)) {}
    std::function<void()> body;
};

struct ToastInstance : JavaInstance {
    ToastInstance(const JavaClassDef& cls, std::string t, int d)
        : JavaInstance(cls), text(std::move(t)), duration(d) {}
    std::string text;
    int duration;
};

// Being noreturn, it can end TextArgument and ObjectArgument, which have no value to return once
// every accepted kind has been ruled out.
[[noreturn]] void IllegalArgument(const std::string& message) {
    throw AndroidJavaException("java.lang.IllegalArgumentException", message);
}

// The count must match exactly. Callers run this before they index args, so args[0] to args[count
// - 1] exist afterwards.
void ExpectCount(const JavaArgs& args, std::size_t count, const std::string& signature) {
    if (args.size() != count)
        IllegalArgument(signature + " takes " + std::to_string(count) + " argument(s), " +
                        std::to_string(args.size()) + " given");
}

template <class T>
const T& Self(const AndroidJavaObject& self) {
    // The cast is unchecked: the object must be non-null and its instance must really be a T.
    // TextArgument makes sure by testing for null and comparing the class name first; the method
    // lambdas rely on being registered under the class whose instances they read.
    return static_cast<const T&>(*self.instance());
}

/// A CharSequence argument: a Java string object or a plain string; null reads as empty.
std::string TextArgument(const JavaValue& value, const std::string& signature) {
    // Null arrives in two forms, as the empty alternative of the value or as an object handle
    // without an instance, and both give an empty text.
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    if (auto* object = std::get_if<AndroidJavaObject>(&value)) {
        if (object->IsNull()) return {};
        if (object->ClassName() == kStringClass) return Self<StringInstance>(*object).value;
    }
    IllegalArgument(signature + " needs a CharSequence, got " + JavaTypeName(value));
}

// Unlike TextArgument, this refuses null in either form with a NullPointerException, while a value
// of another kind, such as an int, is an IllegalArgumentException. The returned handle can
// therefore be dereferenced without a further test.
AndroidJavaObject ObjectArgument(const JavaValue& value, const std::string& signature) {
    if (auto* object = std::get_if<AndroidJavaObject>(&value)) {
        if (!object->IsNull()) return *object;
        throw AndroidJavaException("java.lang.NullPointerException", signature + " was given null");
    }
    if (std::holds_alternative<std::monostate>(value))
        throw AndroidJavaException("java.lang.NullPointerException", signature + " was given null");
    IllegalArgument(signature + " needs an object, got " + JavaTypeName(value));
}

}  // namespace

// Needs a running bridge whose RegisterClasses has already added the Runnable class, as the
// instance is tied to that registered definition.
AndroidJavaObject AndroidJavaRunnable(std::function<void()> body) {
    const JavaClassDef& cls = AndroidJavaBridge::Running().FindClass(kRunnableClass);
    return AndroidJavaObject(std::make_shared<const RunnableInstance>(cls, std::move(body)));
}

// The order matters: the application comes before the activity, whose getApplicationContext
// captures the context object, and the activity before the player class, whose static field holds
// the current activity.
void AndroidJavaBridge::RegisterClasses() {
    JavaClassDef string{kStringClass};
    string.constructor = [this](const JavaArgs& args) -> std::shared_ptr<const JavaInstance> {
        const std::string signature = "String(String)";
        ExpectCount(args, 1, signature);
        const JavaClassDef& cls = FindClass(kStringClass);
        return std::make_shared<const StringInstance>(cls, TextArgument(args[0], signature));
    };
    string.methods["toString"] = [](const AndroidJavaObject& self, const JavaArgs&) -> JavaValue {
        return Self<StringInstance>(self).value;
    };
    string.methods["length"] = [](const AndroidJavaObject& self, const JavaArgs&) -> JavaValue {
        return static_cast<int>(Self<StringInstance>(self).value.size());
    };
    AddClass(std::move(string));

    JavaClassDef runnable{kRunnableClass};
    runnable.methods["run"] = [](const AndroidJavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectCount(args, 0, "Runnable.run()");
        // A runnable made from an empty function does nothing here; calling the empty
        // std::function would throw std::bad_function_call.
        if (const auto& body = Self<RunnableInstance>(self).body) body();
        return {};
    };
    AddClass(std::move(runnable));

    JavaClassDef application{kApplicationClass};
    application.methods["getApplicationContext"] = [](const AndroidJavaObject& self,
                                                      const JavaArgs&) -> JavaValue { return self; };
    AddClass(std::move(application));
    // The instance is built from the definition stored in classes_, since the local one has just
    // been moved from. The lookup uses at, so AddClass has to come first.
    const AndroidJavaObject applicationContext(
        std::make_shared<const JavaInstance>(*classes_.at(kApplicationClass)));

    JavaClassDef activity{activityClass_};
    // The handle is captured by value, so each call returns the same context object instead of
    // making a new one.
    activity.methods["getApplicationContext"] = [applicationContext](const AndroidJavaObject&,
                                                                     const JavaArgs& args) -> JavaValue {
        ExpectCount(args, 0, "Activity.getApplicationContext()");
        return applicationContext;
    };
    activity.methods["runOnUiThread"] = [this](const AndroidJavaObject&, const JavaArgs& args) -> JavaValue {
        const std::string signature = "Activity.runOnUiThread(Runnable)";
        ExpectCount(args, 1, signature);
        AndroidJavaObject action = ObjectArgument(args[0], signature);
        // What counts is a method named "run", not the class name, so an object of another class
        // that defines one is accepted too. The test is made on the calling thread, so a wrong
        // argument fails at the call and not later on the UI thread.
        if (!action.instance()->classDef->methods.count("run"))
            IllegalArgument(signature + " needs a Runnable");
        // On the UI thread already, the action runs at once, as Activity.runOnUiThread does.
        if (OnUiThread()) {
            action.Call("run");
        } else {
            // The lambda owns a copy of the handle, which keeps the runnable alive if it is run
            // after this call has returned.
            RunOnUiThread([action] { action.Call("run"); });
        }
        return {};
    };
    AddClass(std::move(activity));
    const AndroidJavaObject currentActivity(
        std::make_shared<const JavaInstance>(*classes_.at(activityClass_)));

    // Without a player class name the activity class is still registered, but there is no static
    // field from which to fetch the current activity.
    if (!playerClass_.empty()) {
        JavaClassDef player{playerClass_};
        player.staticFields[kCurrentActivityField] = currentActivity;
        AddClass(std::move(player));
    }

    JavaClassDef toast{kToastClass};
    toast.staticFields["LENGTH_SHORT"] = kLengthShort;
    toast.staticFields["LENGTH_LONG"] = kLengthLong;
    // Arguments are checked in a fixed order: count, calling thread, context, duration, and the
    // text last. With a null context and a text of the wrong kind, the caller sees the
    // NullPointerException for the context.
    toast.staticMethods["makeText"] = [this](const JavaArgs& args) -> JavaValue {
        const std::string signature = "Toast.makeText(Context, CharSequence, int)";
        ExpectCount(args, 3, signature);
        // A toast needs the looper of the thread that makes it; only the UI thread has one.
        if (!OnUiThread())
            throw AndroidJavaException("java.lang.RuntimeException",
                                       "Can't toast on a thread that has not called Looper.prepare()");
        const AndroidJavaObject context = ObjectArgument(args[0], signature);
        const std::string& kind = context.ClassName();
        // The names are compared exactly, so only the application's class and the configured
        // activity class pass as a Context.
        if (kind != kApplicationClass && kind != activityClass_)
            IllegalArgument(signature + " needs a Context, got " + kind);
        // Only a value held as an int is accepted; other numeric kinds are not converted. Its
        // range is not checked: 7 is stored as 7.
        const int* duration = std::get_if<int>(&args[2]);
        if (!duration) IllegalArgument(signature + " needs an int duration, got " + JavaTypeName(args[2]));
        const JavaClassDef& cls = FindClass(kToastClass);
        return AndroidJavaObject(
            std::make_shared<const ToastInstance>(cls, TextArgument(args[1], signature), *duration));
    };
    toast.methods["show"] = [this](const AndroidJavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectCount(args, 0, "Toast.show()");
        const ToastInstance& t = Self<ToastInstance>(self);
        // Any duration other than LENGTH_LONG is shown as a short one, as the phone does.
        ShowToast(t.text, t.duration == kLengthLong ? AndroidToastQueue::kLongSeconds
                                                    : AndroidToastQueue::kShortSeconds);
        return {};
    };
    // Returns the int given to makeText, not the time shown: a toast made with 7 reports 7 here
    // although show treats it as short.
    toast.methods["getDuration"] = [](const AndroidJavaObject& self, const JavaArgs&) -> JavaValue {
        return Self<ToastInstance>(self).duration;
    };
    AddClass(std::move(toast));
}

}  // namespace engine::android
