// Native hooks of the JVM test host (class mimbo.jnitest.Hooks): they drive the game-side code the way
// the game would, and hand the log back to the Java side.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/system/LogCapture.h"
#include "engine/system/MainThreadQueue.h"
#include "services/GameServices.h"
#include "services/GoogleAnalyticsHelper.h"
#include "services/HostBridge.h"
#include "services/JniUtil.h"
#include "services/PlayServicesUtil.h"
#include "services/StateManager.h"

namespace {
// Built when the library is loaded, before JNI_OnLoad, so the whole log is captured.
engine::LogCapture* capture = new engine::LogCapture(true);
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_rateApp(JNIEnv*, jclass) {
    HostBridge::getInstance()->goRateApp();
}

JNIEXPORT jstring JNICALL Java_mimbo_jnitest_Hooks_gameVersion(JNIEnv* env, jclass) {
    // The Java side gets "Unknown" when the bridge has no version to give, never null.
    return JniUtil::newString(env, HostBridge::getInstance()->getGameVersion().value_or("Unknown"));
}

JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_sendScreenView(JNIEnv* env, jclass, jstring name) {
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendScreenView(JniUtil::toStdString(env, name));
}

// Takes raw bytes instead of a Java string, so a test can pass text that is not valid UTF-8 just
// as native code might hold it.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_sendScreenViewBytes(JNIEnv* env, jclass, jbyteArray bytes) {
    const jsize n = env->GetArrayLength(bytes);
    std::string text(static_cast<size_t>(n), '\0');
    // Copies into the string's own buffer, which therefore has to be sized first; nothing needs
    // releasing afterwards.
    env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(text.data()));
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendScreenView(text);
}

JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_sendEvent(JNIEnv* env, jclass, jstring category,
                                                          jstring action, jstring label, jlong value) {
    com::noxa::plugin::GoogleAnalyticsHelper::getInstance()->sendEvent(
        JniUtil::toStdString(env, category), JniUtil::toStdString(env, action),
        JniUtil::toStdString(env, label), value);
}

// Java has no unsigned long, so the bits are reinterpreted: a score of -1 arrives as
// 18446744073709551615.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_submitHighScore(JNIEnv* env, jclass, jstring id,
                                                                jlong score) {
    com::noxa::plugin::PlayServicesUtil::submitHighScore(JniUtil::toStdString(env, id),
                                                         static_cast<std::uint64_t>(score));
}

// Joins the scores in recorded order, so a with 5 and b with 7 give "a=5;b=7". The text is empty
// both when nothing was submitted and when there are no game services.
JNIEXPORT jstring JNICALL Java_mimbo_jnitest_Hooks_submittedScores(JNIEnv* env, jclass) {
    std::string out;
    if (GameServices* services = StateManager::getGameServices()) {
        for (const auto& [id, score] : services->record().submittedScores) {
            if (!out.empty())
                out += ";";
            out += id + "=" + std::to_string(score);
        }
    }
    return JniUtil::newString(env, out);
}

// Zero means "no scripted answer" here, so a status whose value is 0 cannot be set through this
// hook. Other numbers are cast unchecked and must match an AuthStatus value. The setter is static,
// so it needs no services object.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_setSignInAnswer(JNIEnv*, jclass, jint status) {
    if (status == 0) {
        GameServices::setSignInAnswer(std::nullopt);
    } else {
        GameServices::setSignInAnswer(static_cast<GameServices::AuthStatus>(status));
    }
}

// Does nothing when there are no game services; the status is cast unchecked, and 0 has no special
// meaning here, unlike in setSignInAnswer.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_finishSignIn(JNIEnv*, jclass, jint status) {
    if (GameServices* services = StateManager::getGameServices()) {
        services->finishSignIn(static_cast<GameServices::AuthStatus>(status));
    }
}

JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_waitIdle(JNIEnv*, jclass) {
    if (GameServices* services = StateManager::getGameServices())
        services->waitIdle();
}

// One tick of the game's main thread: what the service has answered so far reaches the game and
// the host on the calling thread.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_tick(JNIEnv*, jclass) {
    // Waiting comes before draining, so that answers still under way are queued in time for this
    // tick; the other way round they could slip to the next one.
    if (GameServices* services = StateManager::getGameServices())
        services->waitIdle();
    engine::MainThreadQueue::getInstance()->drain();
}

// The same tick on a native thread the machine does not know yet (it must be attached for the
// host call, and detached again).
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_tickOnNativeThread(JNIEnv*, jclass) {
    if (GameServices* services = StateManager::getGameServices())
        services->waitIdle();
    // Only the drain moves to the new thread; the wait above stays on the caller's. The join keeps
    // the hook synchronous: when Java gets control back, the drain is over and the thread has
    // ended.
    std::thread([] { engine::MainThreadQueue::getInstance()->drain(); }).join();
}

// Does not wait for the service first, so the number is a snapshot that can change while work is
// still under way. Call waitIdle before it for a steady value.
JNIEXPORT jint JNICALL Java_mimbo_jnitest_Hooks_queuedTasks(JNIEnv*, jclass) {
    return static_cast<jint>(engine::MainThreadQueue::getInstance()->size());
}

// Gives "none" before there is a result, else request code, result code and whether data came
// along: 7 and -1 with data read "7,-1,data".
JNIEXPORT jstring JNICALL Java_mimbo_jnitest_Hooks_lastActivityResult(JNIEnv* env, jclass) {
    auto r = GameServices::lastActivityResult();
    if (!r)
        return JniUtil::newString(env, "none");
    return JniUtil::newString(env, std::to_string(r->requestCode) + "," + std::to_string(r->resultCode) +
                                       "," + (r->data ? "data" : "null"));
}

JNIEXPORT jobjectArray JNICALL Java_mimbo_jnitest_Hooks_logLines(JNIEnv* env, jclass) {
    // A local copy, so the array size and the loop agree even if other threads go on logging.
    const auto lines = capture->lines();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring s = JniUtil::newString(env, lines[i]);
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        // Local references otherwise last until the native method returns, and a long log could
        // fill the table the JVM keeps for them.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    // Handed to Java as a local reference, so unlike the others it must not be deleted here.
    return out;
}

// The capture lives as long as the library, so a test that wants only its own lines has to call
// this first.
JNIEXPORT void JNICALL Java_mimbo_jnitest_Hooks_clearLog(JNIEnv*, jclass) {
    capture->clear();
}

}  // extern "C"
