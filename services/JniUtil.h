#pragma once

#include <jni.h>

#include <optional>
#include <string>

// Our small bridge over JNI: the virtual machine of the process, the calling thread's environment,
// host classes looked up once and kept as global references (threads started by native code cannot
// find application classes by name), and the conversions between our UTF-8 texts and host strings.
class JniUtil {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The environment of the calling thread; nullptr when the thread is not attached.
    static JNIEnv* getEnv();

    // Attaches the calling thread when it is not attached yet, and detaches it again when it goes.
    class ScopedEnv {
    public:
        ScopedEnv();
        ~ScopedEnv();
        ScopedEnv(const ScopedEnv&) = delete;
        ScopedEnv& operator=(const ScopedEnv&) = delete;
        JNIEnv* get() const { return env_; }
        bool attachedHere() const { return attached_; }

    private:
        JNIEnv* env_ = nullptr;
        bool attached_ = false;
    };

    // Looks a class up and keeps a global reference to it; false (and one log line) when missing.
    static bool cacheClass(JNIEnv* env, const char* classPath);
    // The cached class, else a lookup that is cached on success; nullptr when not found.
    static jclass findClass(JNIEnv* env, const char* classPath);
    // Drops every cached class (library unload).
    static void releaseClasses(JNIEnv* env);

    struct StaticMethod {
        JNIEnv* env;
        jclass classId;
        jmethodID methodId;
    };
    // nullopt (and one log line) when the thread has no environment, or the class or method is missing.
    static std::optional<StaticMethod> getStaticMethodInfo(const char* classPath, const char* name,
                                                           const char* signature);

    // A new host string from UTF-8 (bytes that are not UTF-8 become U+FFFD); the caller deletes the local
    // reference. nullptr when the machine is out of memory.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The UTF-8 text of a host string ("" for null).
    static std::string toStdString(JNIEnv* env, jstring text);

    // Clears a pending exception, logging it with where; true when there was one.
    static bool clearException(JNIEnv* env, const char* where);
};
