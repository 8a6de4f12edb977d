#include "engine/system/WebStorage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <utility>

#include "engine/system/Log.h"

namespace {
std::function<void(bool)>& readyCallback() {
    static std::function<void(bool)> callback;
    return callback;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mimbo_storage_loaded(int ok) {
    std::function<void(bool)> ready = std::move(readyCallback());
    readyCallback() = nullptr;
    if (!ok)
        MLOG_WARN("storage: the saved files could not be loaded; starting without them");
    if (ready)
        ready(ok != 0);
}

// Every way the file system changes a file or folder under dir marks it changed: writes (the
// SQLite database writes in place), renames (settings and levels are written beside and renamed
// over), removals, truncation and new folders.
// clang-format off
EM_JS(void, mimbo_storage_mount, (const char* dirText), {
    var dir = UTF8ToString(dirText);
    while (dir.length > 1 && dir.charAt(dir.length - 1) == "/")
        dir = dir.substring(0, dir.length - 1);
    var st = Module["mimboStorage"] = {dir : dir, dirty : false, saving : false, saves : 0};
    var inside = function(p) {
        return typeof p == "string" && (p == dir || p.indexOf(dir + "/") == 0);
    };
    var watch = function(name, pathsOf) {
        var original = FS[name];
        FS[name] = function() {
            var paths = pathsOf.apply(null, arguments);
            for (var i = 0; i < paths.length; ++i)
                if (inside(paths[i]))
                    st.dirty = true;
            return original.apply(FS, arguments);
        };
    };
    var pathOfFd = function(fd) {
        var s = FS.getStream(fd);
        return s ? s.path : null;
    };
    watch(
        "write", function(stream) { return [stream && stream.path]; });
    watch(
        "rename", function(from, to) {
            return [ from, to ];
        });
    watch(
        "unlink", function(p) { return [p]; });
    watch(
        "rmdir", function(p) { return [p]; });
    watch(
        "mkdir", function(p) { return [p]; });
    watch(
        "truncate", function(p) { return [typeof p == "string" ? p : (p && p.path)]; });
    watch(
        "ftruncate", function(fd) { return [pathOfFd(fd)]; });
    try {
        FS.mkdirTree(dir);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(
        true, function(err) {
            if (err)
                console.warn("storage: cannot load " + dir + ": " + err);
            st.dirty = false;
            _mimbo_storage_loaded(err ? 0 : 1);
        });
    // A hidden page may be closed without another frame: save at once.
    var saveNow = function() {
        if (st.dirty && !st.saving)
            Module["mimboStorageSave"]();
    };
    document.addEventListener(
        "visibilitychange", function() {
            if (document.hidden)
                saveNow();
        });
    window.addEventListener("pagehide", saveNow);
    Module["mimboStorageSave"] = function() {
        if (!st.dirty || st.saving)
            return;
        st.dirty = false;
        st.saving = true;
        FS.syncfs(
            false, function(err) {
                st.saving = false;
                if (err) {
                    st.dirty = true;  // tried again after the next frame
                    console.warn("storage: cannot save " + dir + ": " + err);
                } else {
                    st.saves++;
                }
            });
    };
});
// clang-format on

// clang-format off
EM_JS(void, mimbo_storage_save, (), {
    if (Module["mimboStorageSave"])
        Module["mimboStorageSave"]();
});
// clang-format on

// clang-format off
EM_JS(int, mimbo_storage_unsaved, (), {
    var st = Module["mimboStorage"];
    return st && (st.dirty || st.saving) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, mimbo_storage_saves, (), {
    var st = Module["mimboStorage"];
    return st ? st.saves : 0;
});
// clang-format on

namespace engine {

void WebStorage::mount(const std::string& dir, std::function<void(bool ok)> ready) {
    readyCallback() = std::move(ready);
    mimbo_storage_mount(dir.c_str());
}

void WebStorage::saveIfChanged() {
    mimbo_storage_save();
}

bool WebStorage::hasUnsavedChanges() {
    return mimbo_storage_unsaved() != 0;
}

int WebStorage::savedCount() {
    return mimbo_storage_saves();
}

}  // namespace engine
