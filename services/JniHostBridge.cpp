/*
 * Turns each bridge call into a call of a static Java method. Each one finds its target through
 * JniUtil, returns without effect when there is none, converts its texts to local references,
 * makes the call and clears any exception the host threw. That last step matters because a pending
 * exception forbids most further JNI calls on the thread.
 */
#include "services/JniHostBridge.h"

#include <vector>

#include "services/JniUtil.h"

namespace {

// Local references of the text arguments of one call, deleted when the call is over.
class LocalStrings {
public:
    explicit LocalStrings(JNIEnv* env) : env_(env) {}
    // Without this the references would last until native code returns to the machine, and their
    // number is limited.
    ~LocalStrings() {
        for (jstring s : strings_) {
            if (s)
                env_->DeleteLocalRef(s);
        }
    }
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;
    // A failed conversion is stored as null, so one ok() check after the last add covers all
    // texts. The reference stays owned by this object.
    jstring add(const std::string& text) {
        strings_.push_back(JniUtil::newString(env_, text));
        return strings_.back();
    }
    bool ok() const {
        for (jstring s : strings_) {
            if (!s)
                return false;
        }
        return true;
    }

private:
    JNIEnv* env_;
    std::vector<jstring> strings_;
};

}  // namespace

// Results are ignored: a class missed here is looked up again by the call that needs it.
void JniHostBridge::cacheHostClasses(JNIEnv* env) {
    JniUtil::cacheClass(env, kUtilsClass);
    JniUtil::cacheClass(env, kAnalyticsClass);
}

void JniHostBridge::goRateApp() {
    auto m = JniUtil::getStaticMethodInfo(kUtilsClass, "sGoRateApp", "()V");
    if (!m)
        return;
    m->env->CallStaticVoidMethod(m->classId, m->methodId);
    JniUtil::clearException(m->env, "sGoRateApp");
}

std::optional<std::string> JniHostBridge::getGameVersion() {
    auto m = JniUtil::getStaticMethodInfo(kUtilsClass, "sGetGameVersion", "()Ljava/lang/String;");
    if (!m)
        return std::nullopt;
    auto result = static_cast<jstring>(m->env->CallStaticObjectMethod(m->classId, m->methodId));
    // The exception check stands first so that it also runs, and clears, when the result is null.
    if (JniUtil::clearException(m->env, "sGetGameVersion") || !result)
        return std::nullopt;
    std::string version = JniUtil::toStdString(m->env, result);
    m->env->DeleteLocalRef(result);
    return version;
}

void JniHostBridge::sendScreenView(const std::string& name) {
    auto m = JniUtil::getStaticMethodInfo(kAnalyticsClass, "sSendScreenView", "(Ljava/lang/String;)V");
    if (!m)
        return;
    LocalStrings args(m->env);
    jstring jname = args.add(name);
    if (!args.ok())
        return;
    m->env->CallStaticVoidMethod(m->classId, m->methodId, jname);
    JniUtil::clearException(m->env, "sSendScreenView");
}

void JniHostBridge::sendEvent(const std::string& category, const std::string& action,
                              const std::string& label, std::int64_t value) {
    // The J in the signature is a 64-bit long. Variadic arguments are not converted to fit the
    // signature, hence the cast of value to jlong below.
    auto m = JniUtil::getStaticMethodInfo(kAnalyticsClass, "sSendEvent",
                                          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V");
    if (!m)
        return;
    LocalStrings args(m->env);
    jstring jcategory = args.add(category);
    jstring jaction = args.add(action);
    jstring jlabel = args.add(label);
    if (!args.ok())
        return;
    m->env->CallStaticVoidMethod(m->classId, m->methodId, jcategory, jaction, jlabel,
                                 static_cast<jlong>(value));
    JniUtil::clearException(m->env, "sSendEvent");
}
