#include "services/AndroidMain.h"

#include <memory>
#include <mutex>

#include "engine/system/Log.h"
#include "services/HostBridge.h"
#include "services/JniHostBridge.h"
#include "services/JniUtil.h"
#include "services/StateManager.h"

JavaVM* AndroidMain::mJvm = nullptr;
std::string AndroidMain::mCallbackName;
jobject AndroidMain::mCallbackObj = nullptr;
jmethodID AndroidMain::mCallbackMID = nullptr;

namespace {
// The sign-in result is handed over on the game's main thread while the host may register a new
// callback on its own thread: the callback fields change and are read only under this lock.
std::mutex callbackMutex;
}  // namespace

void AndroidMain::onLoad(JavaVM* vm) {
    JniUtil::setJavaVM(vm);
    mJvm = vm;
    if (JNIEnv* env = JniUtil::getEnv())
        JniHostBridge::cacheHostClasses(env);
    HostBridge::install(std::make_unique<JniHostBridge>());
    GameServices::onLoad(vm);
    MLOG("ONLOAD");
}

void AndroidMain::onUnload(JavaVM*) {
    JNIEnv* env = JniUtil::getEnv();
    std::lock_guard<std::mutex> lock(callbackMutex);
    if (env && mCallbackObj)
        env->DeleteGlobalRef(mCallbackObj);
    mCallbackObj = nullptr;
    mCallbackMID = nullptr;
    JniUtil::releaseClasses(env);
}

void AndroidMain::onActivityCreated(JNIEnv*, jobject activity, jobject savedInstanceState) {
    MLOG("ONCREATE");
    GameServices::onActivityCreated(activity, savedInstanceState);
    GameServices::PlatformConfiguration configuration;
    configuration.activity = activity;
    StateManager::initServices(configuration, GameServices::AuthActionStartedCallback(),
                               &AndroidMain::onAuthActionFinished);
}

void AndroidMain::onActivityResult(JNIEnv*, jobject activity, jint requestCode, jint resultCode,
                                   jobject data) {
    GameServices::onActivityResult(activity, requestCode, resultCode, data);
}

void AndroidMain::setAuthResultCallback(JNIEnv* env, jobject host, jstring methodName) {
    std::lock_guard<std::mutex> lock(callbackMutex);
    mCallbackName = JniUtil::toStdString(env, methodName);
    MLOG("Auth Result Callback name: %s", mCallbackName.c_str());
    if (mCallbackObj) {
        // A new registration replaces the old one.
        mCallbackMID = nullptr;
        env->DeleteGlobalRef(mCallbackObj);
        mCallbackObj = nullptr;
    }
    if (!host)
        return;
    mCallbackObj = env->NewGlobalRef(host);
    jclass cls = env->GetObjectClass(host);
    jmethodID mid = cls ? env->GetMethodID(cls, mCallbackName.c_str(), "(Z)V") : nullptr;
    if (cls)
        env->DeleteLocalRef(cls);
    if (!mid) {
        env->ExceptionClear();
        MLOG_WARN("Could not locate callback: %s", mCallbackName.c_str());
        return;
    }
    mCallbackMID = mid;
}

void AndroidMain::onAuthActionFinished(GameServices::AuthOperation, GameServices::AuthStatus status) {
    MLOG("OnAuthActionFinished Callback");
    JniUtil::ScopedEnv env;  // attaches a thread the machine does not know, detaches it when done
    const bool success = status == GameServices::AuthStatus::VALID;
    MLOG("%s", success ? "You are logged in!" : "You are not logged in!");
    if (!env.get())
        return;
    // A reference of this call's own keeps the host object alive even if it is replaced meanwhile;
    // the host is called without the lock, so it may register a new callback from inside.
    jobject host = nullptr;
    jmethodID mid = nullptr;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        if (!mCallbackObj || !mCallbackMID)
            return;
        host = env.get()->NewGlobalRef(mCallbackObj);
        mid = mCallbackMID;
    }
    env.get()->CallVoidMethod(host, mid, static_cast<jboolean>(success ? JNI_TRUE : JNI_FALSE));
    JniUtil::clearException(env.get(), "auth result callback");
    env.get()->DeleteGlobalRef(host);
}
