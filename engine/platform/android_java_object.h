#pragma once
// Handles to the emulated Android Java world, shaped like the engine bridges phone games use:
// a class looked up by its Java name (static fields and static methods), an object (instance
// methods, toString) and values crossing the bridge (null, boolean, int, float, string, object).
// Handles are cheap to copy and may be used from any thread; the classes behind them are
// registered once by the AndroidJavaBridge service (android_java_bridge.h) before any use.
// A missing class, method or field, a wrong argument or a failing Java call throws
// AndroidJavaException with the Java exception's name and message.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::android {

struct JavaClassDef;
struct JavaInstance;
class AndroidJavaObject;

/// A value crossing the bridge; std::monostate is Java's null.
using JavaValue = std::variant<std::monostate, bool, int, float, std::string, AndroidJavaObject>;
using JavaArgs = std::vector<JavaValue>;

/// A Java exception thrown through the bridge ("java.lang.NoSuchMethodError: ...").
class AndroidJavaException : public std::runtime_error {
  public:
    AndroidJavaException(const std::string& javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(javaClass) {}
    /// The Java exception class ("java.lang.RuntimeException").
    const std::string& javaClass() const { return javaClass_; }

  private:
    std::string javaClass_;
};

/// A reference to a Java object, or null.
class AndroidJavaObject {
  public:
    /// Null.
    AndroidJavaObject() = default;
    /// `new className(args...)`; throws when the class is unknown or has no such constructor.
    explicit AndroidJavaObject(const std::string& className, const JavaArgs& args = {});
    /// Wraps an instance made by the bridge.
    explicit AndroidJavaObject(std::shared_ptr<const JavaInstance> instance)
        : instance_(std::move(instance)) {}

    bool IsNull() const { return instance_ == nullptr; }
    /// The Java class name of the object ("android.widget.Toast"); throws on null.
    const std::string& ClassName() const;
    /// Calls an instance method; a call on null throws java.lang.NullPointerException.
    JavaValue Invoke(const std::string& method, const JavaArgs& args = {}) const;
    /// Calls an instance method and converts its result: R is void, bool, int, float,
    /// std::string or AndroidJavaObject (a result of another type throws ClassCastException).
    template <class R = void, class... Args>
    R Call(const std::string& method, Args&&... args) const;
    /// Java's toString() ("com.example.engine.PlayerActivity@1"); "null" for null.
    std::string ToString() const;

    const std::shared_ptr<const JavaInstance>& instance() const { return instance_; }
    friend bool operator==(const AndroidJavaObject& a, const AndroidJavaObject& b) {
        return a.instance_ == b.instance_;
    }

  private:
    std::shared_ptr<const JavaInstance> instance_;
};

/// A Java class looked up by its fully qualified name.
class AndroidJavaClass {
  public:
    /// Throws java.lang.ClassNotFoundException when no such class is registered, and
    /// java.lang.UnsatisfiedLinkError when the engine does not run on Android.
    explicit AndroidJavaClass(const std::string& className);

    const std::string& name() const;
    /// A static field's value; throws java.lang.NoSuchFieldError when missing.
    JavaValue GetStaticValue(const std::string& field) const;
    template <class R>
    R GetStatic(const std::string& field) const;
    /// Calls a static method.
    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args = {}) const;
    template <class R = void, class... Args>
    R CallStatic(const std::string& method, Args&&... args) const;

  private:
    const JavaClassDef* def_;
};

/// A java.lang.Runnable whose run() calls `body` on the thread that runs it. The body should
/// carry by value everything it needs: it may run on another thread after its caller is gone.
AndroidJavaObject AndroidJavaRunnable(std::function<void()> body);

/// A JavaValue for one argument (a C string becomes a Java string, not a boolean).
inline JavaValue ToJava(const char* text) {
    return JavaValue(std::string(text));
}
template <class T>
JavaValue ToJava(T&& value) {
    return JavaValue(std::forward<T>(value));
}

/// Converts a call's result to R (void ignores it); a mismatch throws java.lang.ClassCastException.
template <class R>
R FromJava(JavaValue value, const std::string& what);

/// Names a JavaValue's type the way exception messages show it ("int", "java.lang.String").
std::string JavaTypeName(const JavaValue& value);

template <class R>
R FromJava(JavaValue value, const std::string& what) {
    if constexpr (std::is_void_v<R>) {
        (void)value;
        (void)what;
    } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return AndroidJavaObject();
        if (auto* object = std::get_if<AndroidJavaObject>(&value)) return std::move(*object);
        throw AndroidJavaException("java.lang.ClassCastException",
                                   what + " is a " + JavaTypeName(value) + ", not an object");
    } else {
        if (auto* typed = std::get_if<R>(&value)) return std::move(*typed);
        throw AndroidJavaException("java.lang.ClassCastException",
                                   what + " is a " + JavaTypeName(value) + ", not the type asked for");
    }
}

template <class R, class... Args>
R AndroidJavaObject::Call(const std::string& method, Args&&... args) const {
    return FromJava<R>(Invoke(method, JavaArgs{ToJava(std::forward<Args>(args))...}),
                       "the result of " + method);
}

template <class R>
R AndroidJavaClass::GetStatic(const std::string& field) const {
    return FromJava<R>(GetStaticValue(field), "the field " + field);
}

template <class R, class... Args>
R AndroidJavaClass::CallStatic(const std::string& method, Args&&... args) const {
    return FromJava<R>(InvokeStatic(method, JavaArgs{ToJava(std::forward<Args>(args))...}),
                       "the result of " + method);
}

}  // namespace engine::android
