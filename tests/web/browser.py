"""Drives the game's page in headless Chromium through the DevTools protocol.

Needs Debian's python3-websocket (run with /usr/bin/python3) and chromium. The page and a content
server are served from 127.0.0.1 by http.server threads of this process.
"""

import base64
import functools
import http.server
import importlib.util
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

CHROMIUM = os.environ.get("MIMBO_CHROMIUM", "/usr/bin/chromium")
# The viewport: a phone-sized window, so the page scales the game's frame down.
VIEWPORT = (412, 800)


def load_module(name, path):
    """A Python file that is no package (a script of the build) loaded as a module."""
    module_spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def _load_serve_command():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-page.py")
    return load_module("serve_page", path)


serve_page = _load_serve_command()


class _Handler(serve_page.PageHandler):
    """The serve command's static server (precompressed siblings); with cors, any page origin may
    read what it serves (a content server)."""

    cors = False
    log = None
    cache_control = "no-store"

    def end_headers(self):
        if self.cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.log is not None:
            self.log.append(self.path)


class StaticServer:
    """Serves a folder on 127.0.0.1 at a free port; requests records the paths asked for."""

    def __init__(self, folder, cors=False):
        self.requests = []
        handler = type("Handler", (_Handler,), {"cors": cors, "log": self.requests})
        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(handler, directory=folder))
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Headless Chromium with its own profile folder (kept across restart() for storage tests);
    flags are further command-line switches (a browser with a feature turned off)."""

    def __init__(self, profile=None, flags=()):
        self.flags = list(flags)
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="mimbo-chromium-")
        self.proc = None
        self.ws = None
        self.next_id = 0
        self.events = []
        self.console = []
        self.console_levels = []  # (console method, text) of each line in console
        self.start()

    def start(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.proc = subprocess.Popen(
            [CHROMIUM, "--headless=new", "--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "--no-first-run",
             "--no-default-browser-check", "--disable-background-networking", "--disable-extensions",
             "--autoplay-policy=no-user-gesture-required", "--window-size=%d,%d" % VIEWPORT,
             # Only the loopback servers exist for the page: no name outside resolves.
             "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"] + self.flags + ["about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    break
            if time.time() > deadline or self.proc.poll() is not None:
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        port = int(lines[0])
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as answer:
            pages = json.load(answer)
        page = next(p for p in pages if p["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})

    def stop(self):
        if self.ws:
            try:
                self.send("Browser.close", timeout=5)
            except Exception:
                pass
            self.ws.close()
            self.ws = None
        if self.proc:
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
            self.proc = None

    def restart(self):
        self.stop()
        self.start()

    def kill_and_restart(self):
        """Ends the browser as a crash or a killed app would (no unload, no goodbye), then starts it
        again on the same profile."""
        self.ws.close()
        self.ws = None
        self.proc.kill()
        self.proc.wait()
        self.proc = None
        self.start()

    def close(self):
        self.stop()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    # --- the protocol ---
    def _event(self, message):
        self.events.append(message)
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            self.console_levels.append((message["params"]["type"], self.console[-1]))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get("description", details["text"]))

    def send(self, method, params=None, timeout=60):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params or {}}))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)
            if time.time() > deadline:
                raise TimeoutError(method)

    def pump(self, seconds):
        """Reads events for a while (console lines arrive between commands too)."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.ws.settimeout(max(0.01, deadline - time.time()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                break

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.console.clear()
        self.console_levels.clear()
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.console.clear()
        self.console_levels.clear()
        self.send("Page.reload", {"ignoreCache": True})

    # --- the game ---
    def probe(self):
        """The game's state; None while there is no game yet, or while the page is being replaced (a
        reload that has not finished answers an evaluation with "navigated or closed")."""
        try:
            text = self.evaluate("window.Module && Module.mimboProbe ? JSON.stringify(Module.mimboProbe()) : null")
        except RuntimeError as error:
            if "Inspected target navigated or closed" not in str(error):
                raise
            return None
        return json.loads(text) if text else None

    def wait_for(self, condition, timeout=30, what="the page"):
        """Polls the probe until condition(probe) holds; answers that probe."""
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            last = self.probe()
            if last is not None and condition(last):
                return last
            time.sleep(0.05)
        raise TimeoutError("waiting for %s; last probe: %s; console: %s" % (what, last, self.console[-15:]))

    def wait_for_screen(self, name, timeout=30):
        return self.wait_for(lambda p: p["screen"] == name, timeout, "screen " + name)

    def canvas_to_page(self, point):
        """A canvas pixel (frame pixels) to the page's CSS pixels."""
        rect = self.evaluate("(function(){var r=document.getElementById('canvas').getBoundingClientRect();"
                             "return [r.left, r.top, r.width, r.height];})()")
        frame = self.probe()["frame"]
        return (rect[0] + point[0] * rect[2] / frame[0], rect[1] + point[1] * rect[3] / frame[1])

    def click(self, point):
        # The pointer moves there first, as a real one does: SDL takes a button's place from the
        # last motion.
        x, y = self.canvas_to_page(point)
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y, "button": "none"})
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0,
                                                   "clickCount": 1})

    def tap(self, point):
        x, y = self.canvas_to_page(point)
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self):
        """The page as (width, height, rows of RGB bytes)."""
        data = base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])
        return decode_png(data)


def decode_png(data):
    """8-bit RGB or RGBA PNG (what Chromium writes) to (width, height, [bytes of RGB per row])."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if channels == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
    return width, height, rows
