#pragma once

#include <jni.h>

#include <string>

#include "services/GameServices.h"

// The native side of the phone host: the virtual machine, the host's sign-in result callback, and
// the set-up of the game service when the host's activity is created.
class AndroidMain {
public:
    static JavaVM* mJvm;
    static std::string mCallbackName;
    static jobject mCallbackObj;  // global reference
    static jmethodID mCallbackMID;

    // Library load: keeps the machine, hands it to the bridge and the game service, installs the JNI
    // host bridge.
    static void onLoad(JavaVM* vm);
    static void onUnload(JavaVM* vm);

    static void onActivityCreated(JNIEnv* env, jobject activity, jobject savedInstanceState);
    static void onActivityResult(JNIEnv* env, jobject activity, jint requestCode, jint resultCode,
                                 jobject data);
    static void setAuthResultCallback(JNIEnv* env, jobject host, jstring methodName);

    // The game service's "sign-in finished" notification, posted from the service's thread to the
    // main-thread queue; attaches the draining thread to the machine if it is not attached.
    static void onAuthActionFinished(GameServices::AuthOperation op, GameServices::AuthStatus status);
};
