"""The game's page in headless Chromium when the browser falls short: no IndexedDB, storage that
refuses to open or is full, a browser closed right after a change, no WebAssembly, JavaScript or
WebGL, and a start that fails.

/usr/bin/python3 tests/web/test_page_trouble.py --page <build>/page [unittest options]
"""

import argparse
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, StaticServer  # noqa: E402
from test_page import play_level  # noqa: E402

ARGS = None
# The files of the game itself, after the page's own checks.
GAME_FILES = ("/mimbo.js", "/mimbo.wasm", "/mimbo-first.data", "/mimbo-first-data.js", "/mimbo-later.data",
              "/mimbo-later-data.js")
# Frames the game runs while storage keeps failing: a line per frame would show as many.
FAILING_FRAMES = 120

NOTICES = ("Array.from(document.querySelectorAll('.notice')).map(function(n){"
           "var r=n.getBoundingClientRect(),c=document.getElementById('canvas').getBoundingClientRect();"
           "return {kind:n.dataset.kind,text:n.textContent,font:getComputedStyle(n).fontFamily,"
           "over:r.width>0&&r.left>=c.left&&r.right<=c.right&&r.top>=c.top&&r.bottom<=c.bottom};})")

FONT_LOADED = ("Array.from(document.fonts).some(function(f){"
               "return f.family.replace(/\"/g,'')=='Mimbo Kid'&&f.status=='loaded';})")

# The game's first attempt to open its database fails (the browser busy at that moment); later
# ones work.
FIRST_OPEN_FAILS = """(function() {
  var open = IDBFactory.prototype.open, failed = false;
  IDBFactory.prototype.open = function(name) {
    if (!failed && name == '/mimbo-kid') {
      failed = true;
      throw new DOMException('busy', 'UnknownError');
    }
    return open.apply(this, arguments);
  };
})();"""

# Keeps a write transaction open on the game's database, so the game's own saves wait behind it
# (a slow disk, the browser busy) until the page goes.
HOLD_STORAGE = """new Promise(function(done) {
  var open = indexedDB.open('/mimbo-kid');
  open.onsuccess = function() {
    var store = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
    (function spin() { store.get('-').onsuccess = spin; })();
    done(true);
  };
})"""


def storage_lines(b):
    return [line for line in b.console if "storage:" in line]


def settled(b, screen, key):
    """The probe once the named button has stood still over three drawn frames (a popup's entrance
    has ended)."""
    last = None
    still = 0
    deadline = time.time() + 20
    while still < 3:
        if time.time() > deadline:
            raise TimeoutError("%s of %s did not settle: %s" % (key, screen, last))
        p = b.probe()
        if last and p and p["frames"] == last["frames"]:
            time.sleep(0.02)  # no frame drawn since: nothing could have moved
            continue
        where = p["buttons"].get(key) if p and p["screen"] == screen else None
        still = still + 1 if where and where == (last and last["buttons"].get(key)) else 0
        last = p
        time.sleep(0.05)
    return last


def set_music(b, on):
    """Switches the music in the lobby's settings and closes them; answers the lobby's probe."""
    lobby = settled(b, "lobby", "settings")
    b.click(lobby["buttons"]["settings"])
    settings = settled(b, "lobby-settings", "music")
    if settings["music"] != on:
        b.click(settings["buttons"]["music"])
        b.wait_for(lambda p: p["music"] == on, 10, "music %s" % on)
    b.click(settings["buttons"]["close"])
    return b.wait_for_screen("lobby", 10)


def reload(b):
    """Reloads the page and answers the probe once the new page's game has started (never the
    old page's, which answers until the new one replaces it)."""
    b.evaluate("window.mimboOldPage = true")
    b.reload()
    deadline = time.time() + 30
    while True:
        try:
            if not b.evaluate("window.mimboOldPage === true"):
                break
        except RuntimeError as e:  # asked while the old page goes
            if "navigated or closed" not in str(e):
                raise
        if time.time() > deadline:
            raise TimeoutError("the page did not reload")
        time.sleep(0.05)
    return b.wait_for(lambda p: p["screen"] in ("lobby", "map"), 60, "the game after a reload")


def run_frames(b, count):
    start = b.probe()["frames"]
    return b.wait_for(lambda p: p["frames"] >= start + count, 60, "%d frames" % count)


class StorageTroubleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = StaticServer(ARGS.page)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def open_page(self, b):
        b.navigate(self.page.url + "index.html")
        return b.wait_for(lambda p: p["screen"] in ("lobby", "map"), 60, "the game started")

    def assert_said_once(self, b, kind, words):
        said = b.evaluate(NOTICES)
        self.assertEqual([n["kind"] for n in said], [kind], said)
        self.assertIn(words, said[0]["text"])
        self.assertTrue(said[0]["over"], "the notice is not over the game: %s" % said)
        self.assertTrue(said[0]["font"].startswith('"Mimbo Kid"'), said)  # the game's own font
        b.wait_for(lambda p: b.evaluate(FONT_LOADED), 10, "the game's font")

    def test_without_indexeddb_the_game_plays_and_says_progress_is_not_kept(self):
        b = Browser()
        try:
            b.send("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.indexedDB;"})
            self.open_page(b)
            b.wait_for(lambda p: b.evaluate(NOTICES), 10, "a notice")
            self.assert_said_once(b, "unavailable", "not kept")
            b.click(b.probe()["buttons"]["play"])
            b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "level 1 playing")
            self.assertFalse(b.evaluate("Module.mimboStorageUnsaved()"))  # nothing waits to be saved
            self.assertFalse([line for line in b.console if "Aborted" in line or "exception" in line], b.console)
        finally:
            b.close()

    def test_storage_that_refuses_to_open_backs_off_and_is_said_once(self):
        # A profile whose IndexedDB folder is a file: the browser cannot open its database store.
        profile = tempfile.mkdtemp(prefix="mimbo-chromium-")
        os.makedirs(os.path.join(profile, "Default"))
        open(os.path.join(profile, "Default", "IndexedDB"), "w").close()
        b = Browser(profile)
        try:
            self.open_page(b)
            set_music(b, False)
            run_frames(b, FAILING_FRAMES)
            self.assertLessEqual(len(storage_lines(b)), 3, storage_lines(b)[:6])
            self.assert_said_once(b, "refused", "not kept")
        finally:
            b.close()
            import shutil
            shutil.rmtree(profile, ignore_errors=True)

    def test_progress_survives_a_start_whose_storage_did_not_open(self):
        b = Browser()
        try:
            lobby = self.open_page(b)
            b.click(settled(b, "lobby", "play")["buttons"]["play"])
            b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "level 1 playing")
            won = play_level(self, b)
            b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "storage saved")
            self.assertGreater(won["totalScore"], lobby["totalScore"])

            script = b.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_OPEN_FAILS})
            empty = reload(b)
            self.assertEqual(empty["totalScore"], 0)  # this start has nothing of what was kept
            b.wait_for(lambda p: b.evaluate(NOTICES), 10, "a notice")
            self.assert_said_once(b, "refused", "not kept")
            # Its frames write files, which must never be saved over what the database holds.
            b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "nothing to save")
            run_frames(b, 60)

            b.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
            self.assertEqual(reload(b)["totalScore"], won["totalScore"])
        finally:
            b.close()

    def test_full_storage_is_said_and_the_settings_are_kept_beside_it(self):
        b = Browser()
        try:
            # Room for nothing the game writes: every save fails at its commit.
            b.send("Storage.overrideQuotaForOrigin", {"origin": self.page.url.rstrip("/"), "quotaSize": 1000})
            self.open_page(b)
            set_music(b, False)
            b.wait_for(lambda p: b.evaluate(NOTICES), 20, "a notice")
            run_frames(b, FAILING_FRAMES)
            self.assert_said_once(b, "full", "full")
            lines = storage_lines(b)
            self.assertLessEqual(len(lines), 3, lines[:6])
            self.assertTrue(any("QuotaExceededError" in line for line in lines), lines)
            self.assertFalse(reload(b)["music"])
        finally:
            b.close()

    def test_a_setting_survives_a_browser_closed_right_after_it(self):
        b = Browser()
        try:
            self.open_page(b)
            b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "storage saved")
            self.assertTrue(b.evaluate(HOLD_STORAGE))
            set_music(b, False)
            b.restart()  # closed while the game's save still waits
            self.assertFalse(self.open_page(b)["music"])

            # The newer copy wins, whichever it is: here the database's, as the page's own
            # storage refuses the second change.
            b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "storage saved")
            b.evaluate("Storage.prototype.setItem = function() {"
                       " throw new DOMException('full', 'QuotaExceededError'); }")
            set_music(b, True)
            b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "storage saved")
            self.assertTrue(reload(b)["music"])
        finally:
            b.close()


class MissingFeatureTest(unittest.TestCase):
    """Each missing piece is named in one sentence before the game's files are asked for."""

    def setUp(self):
        self.page = StaticServer(ARGS.page)

    def tearDown(self):
        self.page.close()

    def loaded(self, b):
        b.navigate(self.page.url + "index.html")
        deadline = time.time() + 30
        while b.evaluate("document.readyState") != "complete":
            self.assertLess(time.time(), deadline, "the page did not load")
            time.sleep(0.05)
        return b.evaluate("document.body.innerText").strip()

    def assert_nothing_fetched(self):
        self.assertFalse([p for p in self.page.requests if p in GAME_FILES], self.page.requests)

    def test_no_webassembly_or_javascript_is_said_before_the_game_loads(self):
        cases = {
            "WebAssembly": lambda b: b.send("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": "delete window.WebAssembly;"}),
            "JavaScript": lambda b: b.send("Emulation.setScriptExecutionDisabled", {"value": True}),
        }
        for missing, turn_off in cases.items():
            with self.subTest(missing=missing):
                b = Browser()
                try:
                    self.page.requests.clear()
                    turn_off(b)
                    text = self.loaded(b)
                    self.assertIn(missing, text)
                    self.assertNotIn("Loading", text)
                    self.assertEqual(text.count("."), 1, text)  # one sentence
                    self.assert_nothing_fetched()
                finally:
                    b.close()

    def test_no_webgl_is_said_and_the_game_can_still_be_played_without_a_line_per_frame(self):
        b = Browser(flags=["--disable-3d-apis"])
        try:
            text = self.loaded(b)
            self.assertIn("WebGL", text)
            self.assert_nothing_fetched()
            b.evaluate("document.getElementById('play-anyway').click()")
            lobby = b.wait_for_screen("lobby", 60)
            time.sleep(0.5)
            b.click(lobby["buttons"]["play"])
            b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "level 1 playing")
            # A slow phone: each drawn frame of a level takes well over the slow-frame mark.
            b.send("Emulation.setCPUThrottlingRate", {"rate": 4})
            run_frames(b, 60)
            slow = [line for line in b.console if "frame took" in line or "WebGL" in line]
            self.assertLessEqual(len(slow), 1, slow)
        finally:
            b.close()

    def test_a_start_that_fails_says_so_in_a_plain_sentence(self):
        for blocked in ("mimbo.wasm", "mimbo-first.data"):
            with self.subTest(blocked=blocked):
                b = Browser()
                try:
                    b.send("Network.enable")
                    b.send("Network.setBlockedURLs", {"urls": ["*/" + blocked]})
                    b.navigate(self.page.url + "index.html")
                    deadline = time.time() + 30
                    # Right after navigating, the new document may have no body yet.
                    text = "document.body ? document.body.innerText : ''"
                    while "could not start" not in b.evaluate(text):
                        self.assertLess(time.time(), deadline, b.evaluate(text))
                        time.sleep(0.05)
                    self.assertEqual(b.evaluate("getComputedStyle(document.getElementById('loading')).display"),
                                     "flex")
                    self.assertNotIn("Loading", b.evaluate("document.body.innerText"))
                finally:
                    b.close()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
