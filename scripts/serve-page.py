"""Serves the game's page folder on 127.0.0.1 the way a static host should.

/usr/bin/python3 scripts/serve-page.py FOLDER PORT

A file with a precompressed sibling (NAME.br, NAME.gz, written by the build) is sent as that
sibling with its Content-Encoding when the browser accepts it, with the original's type;
Vary: Accept-Encoding tells caches that the answer depends on it. The browser tests use the same
handler.
"""

import errno
import http.server
import os
import sys

# Python's table lacks these (or names them differently on some systems).
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
         ".data": "application/octet-stream", ".html": "text/html"}
# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # The file names stay the same from build to build: a browser asks again each time (the
    # service worker's cache is what makes later starts fast and offline).
    cache_control = "no-cache"

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?")[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self._send_file(path + suffix, self.guess_type(path), encoding)
        return super().send_head()

    def _send_file(self, path, content_type, encoding):
        f = open(path, "rb")
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", self.cache_control)
        super().end_headers()

    def copyfile(self, source, outputfile):
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser stopped reading (the page was left): nothing to say


def main():
    if len(sys.argv) != 3:
        print("usage: serve-page.py FOLDER PORT", file=sys.stderr)
        return 2
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: PageHandler(*a, directory=folder, **k)  # noqa: E731
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print("Mimbo Kid: port %d is already in use; stop what uses it or give another port "
                  "(scripts/web.sh %d)" % (port, port + 1), file=sys.stderr)
        else:
            print("Mimbo Kid: cannot serve on 127.0.0.1:%d (%s)" % (port, e.strerror), file=sys.stderr)
        return 1
    print("Mimbo Kid: http://127.0.0.1:%d/ (Ctrl-C stops the server)" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
