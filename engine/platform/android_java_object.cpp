/*
 * Resolves Java-style calls on handles against the class table of the running AndroidJavaBridge.
 * Making an object or a class handle looks the class up by name; later calls go straight to that
 * definition, through the instance or the stored pointer, and find the field or function there by
 * name. Both pointers are borrowed from the bridge, so a handle must not be used after the bridge
 * is destroyed.
 */
#include "engine/platform/android_java_object.h"

#include "engine/platform/android_java_bridge.h"

namespace engine::android {

namespace {

// Turns a null handle into the Java exception before the instance is dereferenced; `method` serves
// only the message.
const JavaClassDef& ClassOf(const AndroidJavaObject& object, const std::string& method) {
    if (object.IsNull())
        throw AndroidJavaException("java.lang.NullPointerException",
                                   "Attempt to invoke method '" + method + "' on a null object reference");
    return *object.instance()->classDef;
}

}  // namespace

std::string JavaTypeName(const JavaValue& value) {
    struct Namer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(int) const { return "int"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(const std::string&) const { return "java.lang.String"; }
        std::string operator()(const AndroidJavaObject& o) const {
            // ClassName() throws on null, which would replace the ClassCastException whose message
            // is being built here.
            return o.IsNull() ? "null" : o.ClassName();
        }
    };
    return std::visit(Namer{}, value);
}

AndroidJavaObject::AndroidJavaObject(const std::string& className, const JavaArgs& args) {
    const JavaClassDef& def = AndroidJavaBridge::Running().FindClass(className);
    // Calling an empty std::function would throw std::bad_function_call, which is not a Java
    // exception.
    if (!def.constructor)
        throw AndroidJavaException("java.lang.InstantiationException",
                                   className + " has no public constructor");
    instance_ = def.constructor(args);
}

const std::string& AndroidJavaObject::ClassName() const {
    return ClassOf(*this, "getClass").name;
}

JavaValue AndroidJavaObject::Invoke(const std::string& method, const JavaArgs& args) const {
    const JavaClassDef& def = ClassOf(*this, method);
    // A registered method wins, a class's own toString included; the fallback below answers only a
    // call without arguments, so toString with one argument ends in NoSuchMethodError.
    if (auto it = def.methods.find(method); it != def.methods.end()) return it->second(*this, args);
    if (method == "toString" && args.empty()) return ToString();
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               "no method '" + method + "' in class " + def.name);
}

std::string AndroidJavaObject::ToString() const {
    if (IsNull()) return "null";
    const JavaClassDef& def = *instance_->classDef;
    if (auto it = def.methods.find("toString"); it != def.methods.end())
        return FromJava<std::string>(it->second(*this, {}), "toString()");
    // A 64-bit identity takes at most 16 hex digits plus the terminator; identity 26 ends the name
    // in "@1a".
    char hash[17];
    std::snprintf(hash, sizeof hash, "%llx", static_cast<unsigned long long>(instance_->identity));
    return def.name + "@" + hash;
}

AndroidJavaClass::AndroidJavaClass(const std::string& className)
    : def_(&AndroidJavaBridge::Running().FindClass(className)) {}

const std::string& AndroidJavaClass::name() const {
    return def_->name;
}

JavaValue AndroidJavaClass::GetStaticValue(const std::string& field) const {
    if (auto it = def_->staticFields.find(field); it != def_->staticFields.end()) return it->second;
    throw AndroidJavaException("java.lang.NoSuchFieldError",
                               "no static field '" + field + "' in class " + def_->name);
}

JavaValue AndroidJavaClass::InvokeStatic(const std::string& method, const JavaArgs& args) const {
    if (auto it = def_->staticMethods.find(method); it != def_->staticMethods.end()) return it->second(args);
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               "no static method '" + method + "' in class " + def_->name);
}

}  // namespace engine::android
