// The native entries of the host's game-service class, and the library's load hooks.
#include <jni.h>

#include "services/AndroidMain.h"
#include "services/StateManager.h"

extern "C" {

// The virtual machine calls this while loading the library. The returned value states the JNI
// version the library needs, and the load fails if the machine does not support it.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    AndroidMain::onLoad(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) {
    AndroidMain::onUnload(vm);
}

// The machine binds this by its exported name, so package, class and method must match the host's
// declaration letter for letter. The unnamed jobject is the host object called on; the activity
// comes as an argument.
JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_nativeOnActivityCreated(
    JNIEnv* env, jobject, jobject activity, jobject savedInstanceState) {
    AndroidMain::onActivityCreated(env, activity, savedInstanceState);
}

JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_nativeOnActivityResult(
    JNIEnv* env, jobject, jobject activity, jint requestCode, jint resultCode, jobject data) {
    AndroidMain::onActivityResult(env, activity, requestCode, resultCode, data);
}

// Joins the game's own PlayServicesUtil::sigin in StateManager, so both ways in share one path.
JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_signIn(JNIEnv*, jobject) {
    StateManager::beginUserInitiatedSignIn();
}

JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_signOut(JNIEnv*, jobject) {
    StateManager::signOut();
}

JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_showAchievements(JNIEnv*,
                                                                                            jobject) {
    StateManager::showAchievements();
}

JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_showLeaderboards(JNIEnv*,
                                                                                            jobject) {
    StateManager::showLeaderboards();
}

// Both host and methodName are local references that end with this call; keeping the object longer
// takes a global reference.
JNIEXPORT void JNICALL Java_com_noxa_android_plugin_GooglePlayServicesUtil_setAuthResultCallback(
    JNIEnv* env, jobject host, jstring methodName) {
    AndroidMain::setAuthResultCallback(env, host, methodName);
}

}  // extern "C"
