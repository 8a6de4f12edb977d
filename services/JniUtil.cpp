/*
 * Gives the rest of the code its access to the Java side: the environment of a thread, cached
 * classes, static methods and text conversion. setJavaVM has to come first, since getEnv and
 * ScopedEnv yield no environment without it. getStaticMethodInfo builds on getEnv and findClass,
 * and findClass fills a mutex-guarded map of global references that lives until releaseClasses.
 * Failed lookups and host exceptions are cleared here, so callers can go on using JNI.
 */
#include "services/JniUtil.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/system/Log.h"

namespace {

// Read without a lock, so it has to be set before other threads use JNI.
JavaVM* gVm = nullptr;

std::mutex& classMutex() {
    static std::mutex m;
    return m;
}
// The map owns its global references; callers of findClass must not delete them.
std::map<std::string, jclass>& classes() {
    static std::map<std::string, jclass> cache;
    return cache;
}

// UTF-8 to UTF-16; malformed input (overlong forms, surrogates, truncation) becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& in) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and four-byte forms yield two.
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    while (i < n) {
        unsigned char c = byte(i);
        // Stands unless a whole valid sequence is found. A bad sequence uses up one byte and
        // decoding resumes at the next, so a truncated E2 82 gives two U+FFFD.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 < n && (byte(i + 1) & 0xC0) == 0x80) {
                // C3 A9 gives (3 << 6) | 0x29 = U+00E9. Lead bytes C0 and C1 are kept out above
                // because they could only encode values below 0x80.
                cp = ((c & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
                len = 2;
            }
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80) {
                char32_t v = ((c & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
                // Rejects overlong forms such as E0 80 80 and encoded surrogates such as ED A0 80,
                // which would give 0xD800.
                if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                    len = 3;
                }
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 < n && (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80 &&
                (byte(i + 3) & 0xC0) == 0x80) {
                char32_t v = ((c & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) |
                             ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
                // F4 90 80 80 would give 0x110000, just past the last code point, and is rejected.
                if (v >= 0x10000 && v <= 0x10FFFF) {
                    cp = v;
                    len = 4;
                }
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(const jchar* s, jsize n) {
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of i skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

void JniUtil::setJavaVM(JavaVM* vm) {
    gVm = vm;
}

JavaVM* JniUtil::getJavaVM() {
    return gVm;
}

// Does not attach the thread; a thread started by native code needs a ScopedEnv alive around its
// calls.
JNIEnv* JniUtil::getEnv() {
    if (!gVm)
        return nullptr;
    JNIEnv* env = nullptr;
    if (gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return env;
}

// attached_ is set only when this object did the attaching, so the destructor leaves threads alone
// that were attached before. get() can be null and has to be checked.
JniUtil::ScopedEnv::ScopedEnv() {
    if (!gVm)
        return;
    jint rc = gVm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) {
            attached_ = true;
        } else {
            MLOG_WARN("cannot attach the thread to the virtual machine");
            env_ = nullptr;
        }
    } else if (rc != JNI_OK) {
        env_ = nullptr;
    }
}

JniUtil::ScopedEnv::~ScopedEnv() {
    if (attached_ && gVm)
        gVm->DetachCurrentThread();
}

bool JniUtil::cacheClass(JNIEnv* env, const char* classPath) {
    return findClass(env, classPath) != nullptr;
}

jclass JniUtil::findClass(JNIEnv* env, const char* classPath) {
    if (!env || !classPath)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(classMutex());
        auto it = classes().find(classPath);
        if (it != classes().end())
            return it->second;
    }
    // Runs without the lock, since loading a class can execute host code. Two threads may
    // therefore look up the same class at once; the emplace below settles which reference stays.
    jclass local = env->FindClass(classPath);
    if (!local) {
        // A failed lookup leaves an exception pending, which has to go before the next JNI call.
        env->ExceptionClear();
        MLOG_WARN("host class not found: %s", classPath);
        return nullptr;
    }
    // A local reference is valid only on this thread and until the native call returns, so the
    // cache needs a global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global)
        return nullptr;
    std::lock_guard<std::mutex> lock(classMutex());
    auto [it, inserted] = classes().emplace(classPath, global);
    if (!inserted)
        env->DeleteGlobalRef(global);  // another thread cached it meanwhile
    return it->second;
}

// Classes obtained earlier from findClass are invalid after this. With a null env the map is
// emptied without deleting the references.
void JniUtil::releaseClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(classMutex());
    if (env) {
        for (auto& [path, cls] : classes())
            env->DeleteGlobalRef(cls);
    }
    classes().clear();
}

std::optional<JniUtil::StaticMethod> JniUtil::getStaticMethodInfo(const char* classPath, const char* name,
                                                                  const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) {
        MLOG_WARN("no JNI environment on this thread for %s.%s", classPath, name);
        return std::nullopt;
    }
    jclass cls = findClass(env, classPath);
    if (!cls)
        return std::nullopt;
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (!id) {
        env->ExceptionClear();
        MLOG_WARN("host method not found: %s.%s%s", classPath, name, signature);
        return std::nullopt;
    }
    // env belongs to the calling thread, so the result must not be handed to another one. The
    // class reference is borrowed from the cache.
    return StaticMethod{env, cls, id};
}

jstring JniUtil::newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string wide = utf8ToUtf16(utf8);
    // NewString takes UTF-16 with a length. NewStringUTF would expect JNI's modified UTF-8, which
    // encodes zero bytes and characters above U+FFFF differently.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
    if (!s)
        clearException(env, "NewString");
    return s;
}

std::string JniUtil::toStdString(JNIEnv* env, jstring text) {
    if (!env || !text)
        return "";
    // Counts UTF-16 units. The length is needed because the characters need not end in a zero.
    const jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return "";
    }
    std::string out = utf16ToUtf8(chars, n);
    env->ReleaseStringChars(text, chars);
    return out;
}

bool JniUtil::clearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck())
        return false;
    jthrowable error = env->ExceptionOccurred();
    // Cleared before the text is fetched, because FindClass and the toString call are not allowed
    // while an exception is pending.
    env->ExceptionClear();
    std::string text = "(unknown)";
    if (error) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        if (throwable) {
            jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
            if (toString) {
                auto s = static_cast<jstring>(env->CallObjectMethod(error, toString));
                // The host's toString can throw as well; the log line then keeps "(unknown)".
                if (env->ExceptionCheck()) {
                    env->ExceptionClear();
                } else if (s) {
                    text = toStdString(env, s);
                    env->DeleteLocalRef(s);
                }
            }
            env->DeleteLocalRef(throwable);
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(error);
    }
    MLOG_WARN("host exception in %s: %s", where, text.c_str());
    return true;
}
