#include "engine/system/WebStorage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <utility>

namespace {
std::function<void(bool)>& readyCallback() {
    static std::function<void(bool)> callback;
    return callback;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mimbo_storage_loaded(int ok) {
    std::function<void(bool)> ready = std::move(readyCallback());
    readyCallback() = nullptr;
    if (ready)
        ready(ok != 0);
}

// The copy of the mirrored file in localStorage, {seq, text}, and the sequence number beside the
// file (<file>.version, saved to IndexedDB with it in the same transaction). Copies start once the
// folder is loaded, so the files the load writes are not counted as changes.
// clang-format off
EM_JS(void, mimbo_storage_mirror, (const char* pathText), {
    var path = PATH.normalize(UTF8ToString(pathText));
    var m = Module["mimboStorageMirror"] = {
        path : path, versionPath : path + ".version", key : "mimbo-kid:" + path, seq : 0, on : false,
        failed : false
    };
    m.copy = function() {
        if (!m.on)
            return;
        var text;
        try {
            text = FS.readFile(m.path, {encoding : "utf8"});
        } catch (e) {
            return;
        }
        m.seq++;
        try {
            FS.writeFile(m.versionPath, String(m.seq));
        } catch (e) {
        }
        try {
            localStorage.setItem(m.key, JSON.stringify({seq : m.seq, text : text}));
        } catch (e) {
            if (!m.failed)
                console.warn("storage: cannot keep a copy of " + m.path + " in the page's storage: " + e);
            m.failed = true;
        }
    };
    m.restore = function() {
        var kept = 0;
        try {
            kept = parseInt(FS.readFile(m.versionPath, {encoding : "utf8"}), 10) || 0;
        } catch (e) {
        }
        var copy = null;
        try {
            copy = JSON.parse(localStorage.getItem(m.key) || "null");
        } catch (e) {
        }
        m.seq = kept;
        if (copy && typeof copy.seq == "number" && typeof copy.text == "string" && copy.seq > kept) {
            try {
                FS.writeFile(m.path, copy.text);
                FS.writeFile(m.versionPath, String(copy.seq));
                m.seq = copy.seq;
            } catch (e) {
                console.warn("storage: cannot restore " + m.path + ": " + e);
            }
        }
        m.on = true;
    };
});
// clang-format on

// Every way the file system changes a file or folder under dir marks it changed: writes (the
// SQLite database writes in place), renames (settings and levels are written beside and renamed
// over), removals, truncation and new folders. The mirrored file is copied when renamed into place.
// clang-format off
EM_JS(void, mimbo_storage_watch, (const char* dirText), {
    var st = Module["mimboStorage"] = {
        dir : PATH.normalize(UTF8ToString(dirText)), dirty : false, saving : false, saves : 0, keeping : false,
        failures : 0, retryAt : 0, lastError : "", told : {}
    };
    var m = Module["mimboStorageMirror"];
    var inside = function(p) {
        return typeof p == "string" && (p == st.dir || p.indexOf(st.dir + "/") == 0);
    };
    var watch = function(name, pathsOf, after) {
        var original = FS[name];
        FS[name] = function() {
            var paths = pathsOf.apply(null, arguments);
            for (var i = 0; i < paths.length; ++i)
                if (inside(paths[i]))
                    st.dirty = true;
            var result = original.apply(FS, arguments);
            if (after)
                after.apply(null, arguments);
            return result;
        };
    };
    var pathOfFd = function(fd) {
        var s = FS.getStream(fd);
        return s ? s.path : null;
    };
    watch(
        "write", function(stream) { return [stream && stream.path]; });
    watch(
        "rename", function(from, to) { return [ from, to ]; },
        function(from, to) {
            if (typeof to == "string" && PATH.normalize(to) == m.path)
                m.copy();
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
});
// clang-format on

// Without IndexedDB the folder stays in memory. Otherwise it is loaded from IDBFS and saved through
// IDBFS's own pieces, with two things they lack: a commit that fails (a full disk aborts the
// transaction after every write succeeded) ends the save with that error instead of leaving it
// running for ever, and the reason a database did not open is kept for the log.
// clang-format off
EM_JS(void, mimbo_storage_mount, (), {
    var st = Module["mimboStorage"];
    var m = Module["mimboStorageMirror"];
    var dir = st.dir;
    var firstRetryMs = 1000;
    var lastRetryMs = 60000;
    var tell = function(kind) {
        if (st.told[kind])
            return;
        st.told[kind] = true;
        if (Module["onStorageProblem"])
            Module["onStorageProblem"](kind);
    };
    try {
        FS.mkdirTree(dir);
    } catch (e) {
    }
    var idb = null;
    try {
        idb = window.indexedDB || null;
    } catch (e) {
    }
    if (!idb) {
        console.warn("storage: this browser has no IndexedDB; progress is not kept");
        tell("unavailable");
        m.restore();
        _mimbo_storage_loaded(0);
        return;
    }
    var openError = null;
    IDBFS.indexedDB = function() {
        return {
            open : function(name, version) {
                var request = idb.open(name, version);
                request.addEventListener("error", function() { openError = request.error; });
                return request;
            }
        };
    };
    var describe = function(err) {
        var e = openError || err;
        openError = null;
        return e && e.name ? e.name + ": " + e.message : String(e);
    };
    var mount = FS.mount(IDBFS, {}, dir).mount;
    FS.syncfs(
        true, function(err) {
            st.dirty = false;
            if (err) {
                console.warn("storage: cannot load " + dir + " (" + describe(err) + "); progress is not kept");
                tell("refused");
            }
            st.keeping = !err;
            m.restore();
            _mimbo_storage_loaded(err ? 0 : 1);
        });
    var save = function(done) {
        var finished = false;
        var finish = function(err) {
            if (!finished) {
                finished = true;
                done(err);
            }
        };
        var guarded = function(step) {
            return function(err, set) {
                try {
                    if (err)
                        finish(err);
                    else
                        step(set);
                } catch (e) {
                    finish(e);
                }
            };
        };
        guarded(function() {
            IDBFS.getLocalSet(mount, guarded(function(local) {
                IDBFS.getRemoteSet(mount, guarded(function(remote) {
                    var db = remote.db;
                    remote.db = {
                        transaction : function(stores, mode) {
                            var t = db.transaction(stores, mode);
                            t.addEventListener(
                                "abort", function() { finish(t.error || new Error("the save was aborted")); });
                            return t;
                        }
                    };
                    IDBFS.reconcile(local, remote, finish);
                }));
            }));
        })(null);
    };
    // lastChance: the page is going; the retry delay is not waited for.
    Module["mimboStorageSave"] = function(lastChance) {
        if (!st.keeping || !st.dirty || st.saving || (!lastChance && performance.now() < st.retryAt))
            return;
        st.dirty = false;
        st.saving = true;
        save(function(err) {
            st.saving = false;
            if (!err) {
                if (st.failures)
                    console.log("storage: saving works again after " + st.failures + " failed tries");
                st.failures = 0;
                st.retryAt = 0;
                st.lastError = "";
                st.saves++;
                return;
            }
            st.dirty = true;
            st.failures++;
            var wait = Math.min(lastRetryMs, firstRetryMs * Math.pow(2, st.failures - 1));
            st.retryAt = performance.now() + wait;
            var text = describe(err);
            if (text != st.lastError)
                console.warn("storage: cannot save " + dir + " (" + text + "); trying again later, less and less often");
            st.lastError = text;
            tell(err && err.name == "QuotaExceededError" ? "full" : "failed");
        });
    };
    // A hidden page may be closed without another frame: save at once.
    var saveNow = function() { Module["mimboStorageSave"](true); };
    document.addEventListener(
        "visibilitychange", function() {
            if (document.hidden)
                saveNow();
        });
    window.addEventListener("pagehide", saveNow);
});
// clang-format on

// clang-format off
EM_JS(void, mimbo_storage_save, (), {
    if (Module["mimboStorageSave"])
        Module["mimboStorageSave"](false);
});
// clang-format on

// clang-format off
EM_JS(int, mimbo_storage_unsaved, (), {
    var st = Module["mimboStorage"];
    return st && st.keeping && (st.dirty || st.saving) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, mimbo_storage_saves, (), {
    var st = Module["mimboStorage"];
    return st ? st.saves : 0;
});
// clang-format on

namespace engine {

void WebStorage::mount(const std::string& dir, const std::string& mirroredFile,
                       std::function<void(bool ok)> ready) {
    readyCallback() = std::move(ready);
    mimbo_storage_mirror((dir + "/" + mirroredFile).c_str());
    mimbo_storage_watch(dir.c_str());
    mimbo_storage_mount();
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
