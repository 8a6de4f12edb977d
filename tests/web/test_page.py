"""The game's page in headless Chromium: start, play, storage across reloads, downloads.

/usr/bin/python3 tests/web/test_page.py --page <build>/page --content <build>/native/content-server
  [--figures <file.json>] [unittest options, e.g. PageTest.test_lobby_shows]
"""

import argparse
import http.server
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, StaticServer, load_module  # noqa: E402

ARGS = None
# The page's own background colour (#1d2b3a), seen where the canvas does not reach.
PAGE_BACKGROUND = (0x1D, 0x2B, 0x3A)


def play_level(test, b, timeout=180):
    """Clicks matchable pairs at their tile centres until the level is won; answers the last probe."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        p = b.probe()
        screen = p["screen"]
        if screen == "game-won":
            return p
        test.assertFalse(screen.startswith("game-lost"), "the level was lost: %s" % p)
        if screen == "game-pause" and "resume" in p["buttons"]:
            b.click(p["buttons"]["resume"])
            time.sleep(0.3)
            continue
        if screen == "game" and p["state"] == 2 and p.get("pair"):
            first, second = p["pair"]
            b.click(first)
            time.sleep(0.12)
            b.click(second)
            time.sleep(0.55)  # the route shows, then the pair goes
            continue
        time.sleep(0.1)
    test.fail("the level was not won in %d s: %s" % (timeout, b.probe()))


def set_hidden(b, hidden):
    """What the browser does when the tab goes to the back or returns."""
    b.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
               "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
               "document.dispatchEvent(new Event('visibilitychange'));"
               % ("true" if hidden else "false", "hidden" if hidden else "visible"))


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = StaticServer(ARGS.page)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()

    def load(self, query=""):
        self.browser.navigate(self.page.url + "index.html" + query)

    def start_first_level(self):
        b = self.browser
        lobby = b.wait_for_screen("lobby", 60)
        b.click(lobby["buttons"]["play"])
        return b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "level 1 playing")

    def test_lobby_shows_and_play_starts_level_1(self):
        b = self.browser
        self.load()
        lobby = b.wait_for_screen("lobby", 60)
        self.assertEqual(lobby["frame"], [750, 1334])
        time.sleep(1.0)  # the lobby's entrance settles
        self.assertEqual(b.evaluate("getComputedStyle(document.getElementById('loading')).display"), "none")
        width, height, rows = b.screenshot()
        left, top, cw, ch = b.evaluate("(function(){var r=document.getElementById('canvas')"
                                       ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
        # The canvas fills the window's width or height at the game's aspect ratio, centred.
        self.assertAlmostEqual(max(cw / width, ch / height), 1, delta=0.005)
        self.assertAlmostEqual(cw / ch, 750 / 1334, delta=0.01)
        self.assertAlmostEqual(left + cw / 2, width / 2, delta=1)
        self.assertAlmostEqual(top + ch / 2, height / 2, delta=1)
        # A drawn lobby: many colours over the canvas, none of it the page's background or black,
        # and the play button's centre is not the colour of the screen around it.
        colours = set()
        dark = 0
        samples = 0
        for y in range(int(top) + 4, int(top + ch) - 4, 9):
            row = rows[y]
            for x in range(int(left) + 4, int(left + cw) - 4, 9):
                pixel = tuple(row[3 * x:3 * x + 3])
                colours.add(pixel)
                samples += 1
                dark += sum(pixel) < 30
        self.assertGreater(len(colours), 200, "the canvas shows too few colours for the lobby")
        self.assertLess(dark / samples, 0.2)
        self.assertNotIn(PAGE_BACKGROUND, colours)
        px, py = b.canvas_to_page(lobby["buttons"]["play"])
        button = tuple(rows[int(py)][3 * int(px):3 * int(px) + 3])
        edge = tuple(rows[int(top) + 6][3 * (int(left) + 6):3 * (int(left) + 6) + 3])
        self.assertGreater(sum(abs(a - c) for a, c in zip(button, edge)), 60, (button, edge))
        self.assertTrue(any(line.startswith("analytics: ") and '"screenview"' in line for line in b.console),
                        b.console)

        b.click(lobby["buttons"]["play"])
        game = b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "level 1 playing")
        self.assertEqual(game["level"], 1)
        self.assertEqual(game["board"], [4, 4])
        self.assertTrue(any('"button click"' in line for line in b.console), b.console)

    def test_touches_play_too(self):
        b = self.browser
        self.load()
        lobby = b.wait_for_screen("lobby", 60)
        time.sleep(0.5)
        b.tap(lobby["buttons"]["play"])
        game = b.wait_for(lambda p: p["screen"] == "game", 30, "the game after a touch")
        self.assertEqual(game["level"], 1)

    def test_rate_opens_the_store_page_in_a_new_tab_past_the_grown_ups_question(self):
        b = self.browser
        self.load()
        lobby = b.wait_for_screen("lobby", 60)
        time.sleep(0.5)
        b.send("Target.setDiscoverTargets", {"discover": True})
        b.click(lobby["buttons"]["rate"])
        b.wait_for(lambda p: "answer" in p["buttons"], 10, "the grown-ups' question")
        self.assertFalse(any(line.startswith("rate: ") for line in b.console), b.console)
        time.sleep(0.3)  # the question has opened: its buttons are where they stay
        b.click(b.probe()["buttons"]["answer"])
        deadline = time.time() + 10
        opened = []
        while not opened and time.time() < deadline:
            b.pump(0.2)
            opened = [e["params"]["targetInfo"] for e in b.events
                      if e.get("method") in ("Target.targetCreated", "Target.targetInfoChanged")
                      and e["params"]["targetInfo"]["type"] == "page"
                      and e["params"]["targetInfo"]["url"].startswith("https://play.google.com/")]
        self.assertTrue(opened, [e for e in b.events if e.get("method", "").startswith("Target.")])
        self.assertTrue(any(line.startswith("rate: https://play.google.com/") for line in b.console), b.console)
        self.assertEqual(b.probe()["screen"], "lobby")  # the game goes on in its own tab

    def test_level_won_by_clicks_at_tile_centres(self):
        b = self.browser
        self.load()
        self.start_first_level()
        won = play_level(self, b)
        self.assertEqual(won["level"], 1)
        self.assertGreater(won["score"], 0)
        self.assertGreaterEqual(won["totalScore"], won["score"])
        self.assertNotIn("exception", " ".join(b.console))

    def test_hidden_page_pauses_the_game(self):
        b = self.browser
        self.load()
        self.start_first_level()
        time.sleep(0.5)

        set_hidden(b, True)
        # The background hook runs at once, before the browser stops the frame loop.
        self.assertEqual(b.probe()["state"], 3)
        set_hidden(b, False)
        paused = b.wait_for_screen("game-pause", 10)  # back in front: the game stays paused
        time.sleep(0.6)
        b.click(b.probe()["buttons"]["resume"])
        b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 10, "the game resumed")
        self.assertEqual(paused["level"], 1)

    def test_frames_drawn_area_by_area_show_what_a_whole_frame_shows(self):
        b = self.browser
        self.load()
        self.start_first_level()
        self.assertTrue(b.probe()["partialRedraw"])  # the drawing buffer keeps its pixels
        for _ in range(2):  # two pairs go: tiles, score and the bar drawn again where they changed
            first, second = b.wait_for(lambda p: p.get("pair") and p["state"] == 2, 10, "a pair")["pair"]
            b.click(first)
            b.click(second)
            b.wait_for(lambda p: p["selectedTiles"] == 0, 10, "the pair taken")

        def settled():
            # Screenshots until two in a row are the same (the popup has come in).
            last = None
            for _ in range(100):
                shot = b.screenshot()
                if shot == last:
                    return shot
                last = shot
            self.fail("the screen never settled")

        # The page hidden and shown again: the game pauses, and its next frame is drawn whole.
        set_hidden(b, True)
        set_hidden(b, False)
        b.wait_for_screen("game-pause", 10)
        by_areas = settled()
        set_hidden(b, True)
        set_hidden(b, False)
        whole = settled()
        self.assertEqual(b.probe()["screen"], "game-pause")
        self.assertEqual(by_areas[:2], whole[:2])
        differing = sum(1 for a, w in zip(by_areas[2], whole[2]) if a != w)
        self.assertEqual(differing, 0, "rows differ")

    def test_reload_and_restart_keep_progress_and_settings(self):
        b = self.browser
        self.load()
        lobby = b.wait_for_screen("lobby", 60)
        self.assertTrue(lobby["music"])
        time.sleep(0.5)
        b.click(lobby["buttons"]["settings"])
        b.wait_for_screen("lobby-settings", 10)
        time.sleep(0.8)  # the popup's entrance ends
        settings = b.probe()
        b.click(settings["buttons"]["music"])
        b.wait_for(lambda p: not p["music"], 10, "music off")
        b.click(settings["buttons"]["close"])
        b.wait_for_screen("lobby", 10)
        time.sleep(0.5)
        self.start_first_level()
        won = play_level(self, b)
        self.assertGreater(won["totalScore"], 0)
        b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 10, "storage saved")

        # Killed at once after the save that followed the win's frame, then reloaded, then closed
        # and started again.
        for again in (lambda: (b.kill_and_restart(), self.load()), b.reload, lambda: (b.restart(), self.load())):
            again()
            # A second start goes to the level map, with the stored progress and switches.
            back = b.wait_for(lambda p: p["screen"].startswith("map"), 60, "the map after a reload")
            self.assertEqual(back["totalScore"], won["totalScore"])
            self.assertFalse(back["music"])
            self.assertTrue(back["sound"])

    def test_new_level_set_downloads_and_the_next_level_comes_from_it(self):
        content = tempfile.mkdtemp(prefix="mimbo-content-")
        try:
            shutil.copytree(ARGS.content, content, dirs_exist_ok=True)
            config_path = os.path.join(content, "config-android.txt")
            fields = open(config_path).read().strip().split("#")
            fields[-1] = "f00d" + fields[-1][4:]  # a new level-set version
            open(config_path, "w").write("#".join(fields))
            # Level 1 of the new set is the shipped level 20 (a 6 x 8 board instead of 4 x 4).
            maps = os.path.join(content, "maps")
            shutil.copy(os.path.join(maps, "map_20.data"), os.path.join(maps, "map_1.data"))
            levels = len([n for n in os.listdir(maps) if n.endswith(".data")])
            server = StaticServer(content, cors=True)
            try:
                b = self.browser
                self.load("?server=" + server.url)
                b.wait_for_screen("lobby", 60)
                deadline = time.time() + 60
                while sum(p.startswith("/maps/") for p in server.requests) < levels and time.time() < deadline:
                    time.sleep(0.1)
                self.assertIn("/config-android.txt", server.requests)
                self.assertIn("/maps/map_1.data", server.requests)
                b.wait_for(lambda p: not b.evaluate("Module.mimboStorageUnsaved()"), 20, "downloads saved")
                time.sleep(0.5)
                game = self.start_first_level()
                self.assertEqual(game["level"], 1)
                self.assertEqual(game["board"], [6, 8])
            finally:
                server.close()
        finally:
            shutil.rmtree(content, ignore_errors=True)


class SilentServerTest(unittest.TestCase):
    """A content server that accepts and never answers holds the start for the configuration's own
    budget only (2 s), not for the client's longer timeouts; the game then starts without it."""

    def test_the_start_waits_for_the_configuration_budget_only(self):
        import socket
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(16)  # connections are taken in by the system and never answered
        page = StaticServer(ARGS.page)
        b = Browser()
        try:
            b.navigate(page.url + "index.html?server=http://127.0.0.1:%d/" % silent.getsockname()[1])
            b.wait_for_screen("lobby", 60)
            self.assertTrue(any("error buffer: " in line and "timed out after 2000 milliseconds" in line
                                for line in b.console), b.console[-15:])
        finally:
            b.close()
            page.close()
            silent.close()


WEB_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")
SW_READY = ("navigator.serviceWorker.ready.then(function (r) { return new Promise(function (done) {"
            " function check() { if (r.active.state === 'activated') done(r.active.scriptURL);"
            " else setTimeout(check, 50); } check(); }); })")
CACHES = ("caches.keys().then(function (keys) { return Promise.all(keys.map(function (k) {"
          " return caches.open(k).then(function (c) { return c.keys(); }).then(function (e) {"
          " return [k, e.length]; }); })); })")


def load_make_page():
    return load_module("make_page", os.path.join(WEB_SOURCE, "make_page.py"))


def offline_ready(b):
    """Waits until the service worker is active and its cache holds every file of the build;
    answers the cache's name."""
    b.wait_for(lambda p: b.evaluate("!!window.mimboLaterArrived"), 60, "the later files")
    b.evaluate(SW_READY)
    files = json.loads(b.evaluate("fetch('sw.js').then(function (r) { return r.text(); }).then(function (t) {"
                                  " return JSON.stringify(Object.keys(JSON.parse("
                                  "t.slice(t.indexOf('var FILES = ') + 12, t.indexOf(';', t.indexOf('var FILES'))))));"
                                  " })"))
    cached = dict(b.evaluate(CACHES))
    return [name for name, count in cached.items() if count == len(files)], files


class WebAppTest(unittest.TestCase):
    """The page as an installed app: manifest and icons, the service worker's offline start and
    its switch to a new build, the drawing buffer at the screen's pixels, the console."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mimbo-page-")
        shutil.copytree(ARGS.page, self.folder, dirs_exist_ok=True)
        self.server = StaticServer(self.folder)
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()
        self.server.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def load(self):
        self.browser.navigate(self.server.url + "index.html")

    def test_installable_with_its_icons_compressed_and_quiet(self):
        b = self.browser
        self.load()
        b.wait_for_screen("lobby", 60)
        offline_ready(b)
        # The music came behind the first screens, and plays once it is there.
        later = b.evaluate("performance.getEntriesByType('resource').filter(function (e) {"
                           " return /mimbo-later\\.data$/.test(e.name); }).map(function (e) { return e.startTime; })")
        self.assertEqual(len(later), 1)
        self.assertGreaterEqual(later[0], b.probe()["interactiveMs"] - 1)
        self.assertTrue(b.wait_for(lambda p: p["musicPlaying"], 10, "the lobby music")["music"])
        self.assertEqual(b.send("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = b.send("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        fields = json.loads(manifest["data"])
        self.assertEqual((fields["name"], fields["display"], fields["orientation"]),
                         ("Mimbo Kid", "standalone", "portrait"))
        self.assertEqual(b.evaluate("document.title"), "Mimbo Kid")
        # Each icon is there at the size it claims.
        icons = [(i["src"], i["sizes"]) for i in fields["icons"]] + [("favicon.png", "48x48"),
                                                                     ("apple-touch-icon.png", "180x180")]
        for src, sizes in icons:
            got = b.evaluate("fetch(%s).then(function (r) { return r.blob(); }).then(createImageBitmap)"
                             ".then(function (i) { return i.width + 'x' + i.height; })" % json.dumps(src))
            self.assertEqual(got, sizes, src)
        # The large files came compressed.
        entries = b.evaluate("performance.getEntriesByType('resource').filter(function (e) {"
                             " return /mimbo\\.(wasm|js)$/.test(e.name); }).map(function (e) {"
                             " return [e.name, e.encodedBodySize, e.decodedBodySize]; })")
        self.assertEqual(len(entries), 2, entries)
        for name, encoded, decoded in entries:
            self.assertLess(encoded, decoded * 0.6, name)
        # Engine lines at their level: a start says nothing worse than information (the sounds that
        # come later are not missing), and nothing of the runtime's own progress.
        levels = dict((line, t) for t, line in b.console_levels)
        interactive = [line for line in levels if line.startswith("mimbo: interactive")]
        self.assertEqual([levels[line] for line in interactive], ["log"], b.console_levels)
        self.assertEqual([e for e in b.console_levels if e[0] in ("warning", "error")], [])
        self.assertFalse(any("Running" in line for line in b.console), b.console)
        self.assertNotIn("Running", b.evaluate("document.body.innerText"))

    def test_after_one_visit_the_game_starts_and_plays_with_the_server_gone(self):
        b = self.browser
        self.load()
        b.wait_for_screen("lobby", 60)
        complete, files = offline_ready(b)
        self.assertEqual(len(complete), 1, files)
        self.assertIn("mimbo-later.data", files)
        self.server.close()
        self.load()
        lobby = b.wait_for(lambda p: p["screen"] in ("lobby", "map"), 60, "an offline start")
        b.wait_for(lambda p: b.evaluate("!!window.mimboLaterArrived"), 30, "the later files offline")
        time.sleep(0.5)
        b.click(lobby["buttons"]["play"] if lobby["screen"] == "lobby" else lobby["buttons"]["selected"])
        b.wait_for(lambda p: p["screen"] == "game" and p["state"] == 2, 30, "a level offline")
        won = play_level(self, b)
        self.assertGreater(won["score"], 0)

    def test_a_new_build_takes_over_whole_at_the_next_start(self):
        b = self.browser
        b.send("ServiceWorker.enable")
        self.load()
        b.wait_for_screen("lobby", 60)
        (old_cache,), _ = offline_ready(b)
        make_page = load_make_page()

        def new_build(mark, torn=False):
            # A build whose script and data loader differ from the first one's.
            for name in ("mimbo.js", "mimbo-first-data.js"):
                path = os.path.join(self.folder, name)
                with open(path, "a") as f:
                    f.write(";window.mimboMark_%s = %s;\n" % (name.split(".")[0].replace("-", "_"), mark))
                for sibling in (path + ".gz", path + ".br"):
                    if os.path.exists(sibling):
                        os.remove(sibling)
            make_page.write_service_worker(self.folder, WEB_SOURCE)
            if torn:  # the server is caught between two builds: one file already newer
                with open(os.path.join(self.folder, "mimbo.js"), "a") as f:
                    f.write(";\n")

        def marks():
            return b.evaluate("[window.mimboMark_mimbo, window.mimboMark_mimbo_first_data]")

        def check_for_update():
            # What a start does by itself a moment later; asked here so the test need not wait.
            b.evaluate("navigator.serviceWorker.getRegistration().then(function (r) {"
                       " return r.update().then(function () { return true; }, function () { return false; }); })")

        def versions(status):
            return [e["params"]["versions"] for e in b.events if e.get("method") == "ServiceWorker.workerVersionUpdated"
                    and any(v["status"] == status for v in e["params"]["versions"])]

        # Half a build on the server: the new worker's check fails, the running build stays whole.
        new_build(2, torn=True)
        self.load()  # a plain start: a reload that bypasses caches would bypass the worker too
        started = lambda p: p["screen"] in ("lobby", "map")  # noqa: E731
        b.wait_for(started, 60, "a start")
        self.assertEqual(marks(), [None, None])
        check_for_update()
        deadline = time.time() + 30
        while not versions("redundant") and time.time() < deadline:
            b.pump(0.2)
        self.assertTrue(versions("redundant"), [v["status"] for e in b.events for v in e.get("params", {}).get(
            "versions", [])])

        new_build(3)
        self.load()
        b.wait_for(started, 60, "a start")
        self.assertEqual(marks(), [None, None])  # this start is still the first build, all of it
        check_for_update()
        b.wait_for(lambda p: b.evaluate("navigator.serviceWorker.getRegistration().then(function (r) {"
                                        " return !!(r.waiting && r.waiting.state === 'installed'); })"),
                   30, "the new build installed")
        # The page is closed, then started again.
        b.events.clear()
        b.navigate("about:blank")
        deadline = time.time() + 30
        while not versions("activated") and time.time() < deadline:
            b.pump(0.2)
        self.load()
        b.wait_for(started, 60, "the next start")
        self.assertEqual(marks(), [3, 3])
        caches = dict(b.evaluate(CACHES))
        self.assertEqual(len(caches), 1, caches)
        self.assertNotIn(old_cache, caches)

    def test_drawing_buffer_has_the_screens_pixels_and_the_sides_show_sky_and_grass(self):
        b = self.browser
        for ratio in (3, 1):
            with self.subTest(ratio=ratio):
                b.send("Emulation.setDeviceMetricsOverride", {"width": 412, "height": 800,
                                                              "deviceScaleFactor": ratio, "mobile": True})
                self.load()
                lobby = b.wait_for_screen("lobby", 60)
                size = b.evaluate("(function(){var c=document.getElementById('canvas'),"
                                  "r=c.getBoundingClientRect();return [c.width,c.height,r.width,r.height];})()")
                b.wait_for(lambda p: b.evaluate("document.getElementById('canvas').width") == round(size[2] * ratio),
                           10, "the drawing buffer at %d pixels per CSS pixel" % ratio)
                width, height = b.evaluate("(function(){var c=document.getElementById('canvas');"
                                           "return [c.width,c.height];})()")
                self.assertAlmostEqual(height, size[3] * ratio, delta=ratio + 1)
                time.sleep(0.5)
                b.click(lobby["buttons"]["play"])  # input still lands where it is drawn
                b.wait_for(lambda p: p["screen"] == "game", 30, "the game at %d" % ratio)
                if ratio == 1:
                    _, shot_height, rows = b.screenshot()
                    top = b.evaluate("document.getElementById('canvas').getBoundingClientRect().top")
                    sky = tuple(rows[int(top / 2)][3 * 20:3 * 20 + 3])
                    grass = tuple(rows[shot_height - int(top / 4) - 1][3 * 20:3 * 20 + 3])
                    self.assertGreater(sky[2], sky[0] + 20, sky)  # blue above
                    self.assertGreater(grass[1], grass[2] + 20, grass)  # green below
                b.send("Storage.clearDataForOrigin", {"origin": self.server.url.rstrip("/"),
                                                      "storageTypes": "all"})


class PackagingTest(unittest.TestCase):
    """The same content packs to the same bytes under the same names, wherever it lies and in
    whatever order its files were written; the music waits in the later package."""

    def test_same_content_same_packages(self):
        make_page = load_make_page()
        assets = os.path.join(os.path.dirname(ARGS.content), "assets")
        work = tempfile.mkdtemp(prefix="mimbo-pack-")
        try:
            packed = []
            for copy, order in (("a", sorted), ("b", lambda names: sorted(names, reverse=True))):
                root = os.path.join(work, copy + "-assets")
                for dirpath, dirnames, filenames in os.walk(assets):
                    for name in order(filenames):  # another order of writing, another walk order
                        dst = os.path.join(root, os.path.relpath(dirpath, assets), name)
                        os.makedirs(os.path.dirname(dst), exist_ok=True)
                        shutil.copyfile(os.path.join(dirpath, name), dst)
                page = os.path.join(work, copy + "-page")
                os.makedirs(page)
                files = make_page.asset_files(root, ["iphone6"])
                make_page.pack(page, "mimbo-first", [(s, d) for s, d, later in files if not later])
                make_page.pack(page, "mimbo-later", [(s, d) for s, d, later in files if later])
                packed.append({name: open(os.path.join(page, name), "rb").read() for name in os.listdir(page)})
            self.assertEqual(sorted(packed[0]), ["mimbo-first-data.js", "mimbo-first.data",
                                                 "mimbo-later-data.js", "mimbo-later.data"])
            for name in packed[0]:
                self.assertEqual(packed[0][name], packed[1][name], name)
            later = packed[0]["mimbo-later-data.js"].decode()
            first = packed[0]["mimbo-first-data.js"].decode()
            self.assertIn("/assets/common/sounds/lobby_music.mp3", later)
            self.assertNotIn("lobby_music", first)
            self.assertIn("/assets/iphone6/lobby_layer/background/lobby_bg.jpg", first)
            self.assertNotIn(work, first + later)  # no build path in the loaders
        finally:
            shutil.rmtree(work, ignore_errors=True)


class ServeCommandTest(unittest.TestCase):
    """The serve command: precompressed siblings to browsers that take them, one line for a busy port."""

    def test_siblings_sent_with_their_encoding_and_the_files_type(self):
        import gzip
        import urllib.request
        page = StaticServer(ARGS.page)
        try:
            raw = open(os.path.join(ARGS.page, "mimbo.wasm"), "rb").read()
            for accept, encoding in (("gzip, deflate, br", "br"), ("gzip", "gzip"), ("", None)):
                with self.subTest(accept=accept):
                    request = urllib.request.Request(page.url + "mimbo.wasm", headers={"Accept-Encoding": accept})
                    with urllib.request.urlopen(request) as answer:
                        body = answer.read()
                        self.assertEqual(answer.headers["Content-Type"], "application/wasm")
                        self.assertEqual(answer.headers["Content-Encoding"], encoding)
                    if encoding == "gzip":
                        body = gzip.decompress(body)
                    if encoding != "br":  # Python has no brotli decoder here: its size tells
                        self.assertEqual(body, raw)
                    else:
                        self.assertLess(len(body), len(raw) / 2)
        finally:
            page.close()

    def test_a_busy_port_is_one_clear_line(self):
        import socket
        import subprocess
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen(1)
        try:
            port = busy.getsockname()[1]
            done = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                                "scripts", "serve-page.py"), ARGS.page, str(port)],
                                  capture_output=True, text=True, timeout=30)
        finally:
            busy.close()
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "")
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        self.assertIn("port %d is already in use" % port, lines[0])


class _Answers(http.server.BaseHTTPRequestHandler):
    """The cases of the HTTP client: an answer, a 404, a body over the cap, a slow answer."""

    def do_GET(self):
        if self.path == "/slow":
            time.sleep(3)
        body = {"/ok": b"hello", "/big": b"x" * 2000, "/slow": b"late"}.get(self.path)
        self.send_response(200 if body is not None else 404)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body or b"")))
        self.end_headers()
        self.wfile.write(body or b"")

    def log_message(self, *args):
        pass


class HttpTest(unittest.TestCase):
    """The page's HTTP client (the browser's fetch) gives the answers the desktop client gives."""

    def test_answers_timeouts_and_body_cap(self):
        import socket
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Answers)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))  # a port where nothing listens
        closed_port = closed.getsockname()[1]
        closed.close()
        page = StaticServer(ARGS.page)
        other = StaticServer(ARGS.page)  # another origin that allows no other origin to read it
        b = Browser()
        try:
            b.navigate(page.url + "index.html")
            b.wait_for_screen("lobby", 60)
            base = "http://127.0.0.1:%d" % server.server_address[1]
            cases = {
                base + "/ok": (True, 200, "hello", ""),
                base + "/missing": (False, 404, "", "HTTP status 404"),
                base + "/big": (False, 200, "", "response body larger than 1000 bytes"),
                base + "/slow": (False, 0, "", "timed out after 1000 milliseconds"),
                "config-android.txt": (False, 0, "", 'unsupported URL (only http and https): "config-android.txt"'),
                "http://127.0.0.1:%d/x" % closed_port: (False, 0, "", None),
                other.url + "index.html": (False, 0, "", None),
            }
            for url in cases:
                b.evaluate("Module.mimboHttpCheck(%s, 1000, 5000, 1000)" % json.dumps(url))
            answers = {}
            deadline = time.time() + 30
            while len(answers) < len(cases) and time.time() < deadline:
                b.pump(0.2)
                for line in b.console:
                    if line.startswith("http-check: "):
                        answer = json.loads(line[len("http-check: "):])
                        answers[answer["url"]] = answer
            for url, (succeeded, status, body, error) in cases.items():
                with self.subTest(url=url):
                    answer = answers[url]
                    self.assertEqual(answer["succeeded"], succeeded)
                    self.assertEqual(answer["status"], status)
                    self.assertEqual(answer["body"], body)
                    if error is None:  # refused, or not allowed for this origin: the browser says no more
                        self.assertTrue(answer["error"].startswith("network error"), answer)
                    else:
                        self.assertEqual(answer["error"], error)
        finally:
            b.close()
            page.close()
            other.close()
            server.shutdown()
            server.server_close()


def browser_processes(b):
    """The browser's processes (its own and those it started), each with its CPU time so far."""
    parents, used = {}, {}
    for name in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue  # gone
        parents[int(name)] = int(fields[1])
        used[int(name)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    mine = {}
    for pid, seconds in used.items():
        p = pid
        while p > 1 and p != b.proc.pid:
            p = parents.get(p, 0)
        if p == b.proc.pid:
            mine[pid] = seconds
    return mine


def browser_cpu_seconds(b):
    """CPU time used so far by the browser's processes."""
    return sum(browser_processes(b).values())


def keep_browser_on_own_cores(b):
    """Puts every thread of the browser back on the cores this process may use: the software
    rasteriser's workers pin themselves to the first cores of the machine (as many as it may
    use, counted from core 0), outside the cores a figure is measured on."""
    allowed = os.sched_getaffinity(0)
    for pid in browser_processes(b):
        try:
            threads = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue  # gone
        for tid in map(int, threads):
            try:
                if os.sched_getaffinity(tid) != allowed:
                    os.sched_setaffinity(tid, allowed)
            except OSError:
                pass  # gone


class Figures(unittest.TestCase):
    """Sizes of the page and times in the browser: starts, frames in level 1, its won popup and the
    first 6 x 6 level (written to --figures; never asserted). Frames are counted with every thread
    of the browser on the cores this test may use."""

    def test_figures(self):
        import gzip
        sizes = {}
        for name in sorted(os.listdir(ARGS.page)):
            path = os.path.join(ARGS.page, name)
            if name.endswith((".gz", ".br")) or not os.path.isfile(path):
                continue
            raw = open(path, "rb").read()
            # What the serve command sends Chromium: the smallest precompressed sibling, if any.
            sent = min([len(raw)] + [os.path.getsize(path + s) for s in (".br", ".gz") if os.path.exists(path + s)])
            sizes[name] = {"raw": len(raw), "gzip": len(gzip.compress(raw, 9)), "sent": sent}
        figures = {"sizes": sizes,
                   "total_raw": sum(s["raw"] for s in sizes.values()),
                   "total_gzip": sum(s["gzip"] for s in sizes.values()),
                   "total_sent": sum(s["sent"] for s in sizes.values()),
                   "first_screens_sent": sum(s["sent"] for n, s in sizes.items() if not n.startswith("mimbo-later"))}
        page = StaticServer(ARGS.page)
        b = Browser()
        try:
            def start():
                b.navigate(page.url + "index.html")
                p = b.wait_for(lambda q: q["interactiveMs"] > 0, 60, "interactive")
                return {"first_frame_ms": round(p["firstFrameMs"]), "interactive_ms": round(p["interactiveMs"]),
                        "screen": p["screen"]}

            # The first start of a fresh profile; once the service worker holds the page, two more.
            starts = [start()]
            offline_ready(b)
            starts += [start(), start()]
            figures["first_visit"] = starts[0]
            figures["later_visits"] = starts[1:]
            # Level 1 (from the lobby of a first start, else from the map): frame times while played.
            time.sleep(0.8)
            p = b.probe()
            b.click(p["buttons"]["play"] if p["screen"] == "lobby" else p["buttons"]["selected"])
            b.wait_for(lambda q: q["screen"] == "game" and q["state"] == 2, 30, "a level")
            def count_frames():
                keep_browser_on_own_cores(b)
                window["cpu"], window["at"] = browser_cpu_seconds(b), time.time()
                b.evaluate("window.__gaps=[];window.__stop=false;window.__last=0;(function f(t){"
                           "if(window.__last)__gaps.push(t-window.__last);window.__last=t;"
                           "if(!window.__stop)requestAnimationFrame(f);})(performance.now());"
                           "Module.mimboResetFrameStats();")

            def frames(seen):
                gaps = b.evaluate("window.__stop=true;window.__gaps")
                cpu = (browser_cpu_seconds(b) - window["cpu"]) / (time.time() - window["at"])
                return {"level": seen["level"], "partial_redraw": seen["partialRedraw"], "frames": len(gaps),
                        "browser_cpu_percent_of_a_core": round(100 * cpu, 1),
                        "frames_a_second": round(1000 * len(gaps) / sum(gaps), 1),
                        "median_frame_interval_ms": round(statistics.median(gaps), 2),
                        "longest_frame_interval_ms": round(max(gaps), 1),
                        "frame_intervals_over_50ms": sum(1 for g in gaps if g > 50),
                        "longest_frame_work_ms": round(seen["worstFrameMs"], 2)}

            window = {}
            count_frames()
            won = play_level(self, b)
            figures["play"] = frames(won)
            # The won popup, its light turning, for two seconds.
            count_frames()
            b.pump(2)
            figures["won_popup"] = frames(b.probe())
            # On to the first 6 x 6 board (level 6), played the same way.
            while True:
                b.click(won["buttons"]["next"])
                p = b.wait_for(lambda q: q["screen"] == "game" and q["state"] == 2, 30, "the next level")
                if p["board"] == [6, 6]:
                    break
                won = play_level(self, b)
            count_frames()
            figures["play_6x6"] = frames(play_level(self, b))
            figures["slow_frames"] = [line for line in b.console if "a frame took" in line]
        finally:
            b.close()
        # A first visit over a slow phone network (fresh profile).
        slow = Browser()
        try:
            slow.send("Network.enable")
            slow.send("Network.emulateNetworkConditions", {"offline": False, "latency": 100,
                                                           "downloadThroughput": 4e6 / 8, "uploadThroughput": 4e6 / 8})
            slow.navigate(page.url + "index.html")
            p = slow.wait_for(lambda q: q["interactiveMs"] > 0, 120, "interactive at 4 Mbit/s")
            slow.wait_for(lambda q: slow.evaluate("!!window.mimboLaterArrived"), 120, "the later files")
            figures["first_visit_4mbit_100ms"] = {
                "first_frame_ms": round(p["firstFrameMs"]), "interactive_ms": round(p["interactiveMs"]),
                "later_files_ms": round(slow.evaluate("window.mimboLaterArrived"))}
        finally:
            slow.close()
            page.close()
        text = json.dumps(figures, indent=2)
        print(text)
        if ARGS.figures:
            open(ARGS.figures, "w").write(text + "\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--figures")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
