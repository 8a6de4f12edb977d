"""Puts the game's page together in its folder, after the link of mimbo.js and mimbo.wasm.

/usr/bin/python3 web/make_page.py --page DIR --source web/ --assets DIR --profiles P1;P2 --pictures DIR

- Two data packages: mimbo-first.data (what the first screens show) and mimbo-later.data (the
  music and the sounds of a level's end), which the page loads once the lobby is interactive. Files go in in path order, and a package's id is its content's hash: the same
  content makes the same bytes under the same name, so browsers keep what they have.
- Lighter copies of the pictures and the music (LIGHTER), made once per file into
  DIR/../page-pictures.
- The page's own files (index.html, the manifest, the service worker) and pictures (icons,
  favicon, backdrop).
- sw.js: the service worker, with the list of the page's files and their hashes; its cache's
  name is the hash of them all, so a new build is a new cache, fetched and checked as a whole.
- NAME.gz (and NAME.br with Debian's brotli) beside each file that compresses, for servers that
  send precompressed files.

A file is written only when its content changes (its time stays, so rebuilds stay cheap).
"""

import argparse
import base64
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# Paths under the asset folder (profile folders as "PROFILE/") left to the later package: sounds
# the first screens do not play (a sound effect is read when played, a music starts when its file
# arrives). Pictures are not: the game builds its popups at the start.
# Nor are the backgrounds of level 13 on (the first twelve levels are in the garden).
LATER = ["common/sounds/*_music.mp3", "common/sounds/game_over.wav", "common/sounds/victorious.mp3",
         "PROFILE/Beach.jpg", "PROFILE/Forest.jpg", "PROFILE/Snow.jpg"]
PAGE_SOURCES = ["index.html", "manifest.json"]
PICTURES = ["icon-192.png", "icon-512.png", "apple-touch-icon.png", "favicon.png", "backdrop.jpg"]
COMPRESSED = (".html", ".js", ".wasm", ".json", ".data")
CACHE_PREFIX = "mimbo-kid-"


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def asset_files(assets, profiles):
    """(source, mounted path, later?) of every asset file, in path order."""
    out = []
    for folder in ["common"] + profiles:
        root = os.path.join(assets, folder)
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames.sort()
            for name in sorted(filenames):
                src = os.path.join(dirpath, name)
                rel = os.path.relpath(src, assets).replace(os.sep, "/")
                generic = rel if folder == "common" else "PROFILE/" + rel.split("/", 1)[1]
                later = any(fnmatch.fnmatchcase(generic, pattern) for pattern in LATER)
                out.append((src, "/assets/" + rel, later))
    out.sort(key=lambda f: f[1])
    return out


# Lighter copies of the page's pictures and sounds, by Debian's tools where installed: fewer colours
# in a PNG (a third of the bytes), JPEG at a phone's quality (half), the music in mono at 56 kbit/s
# (32 kHz: three fifths), the WAV effects as MP3 at 64 kbit/s (a tenth); the look and sound at a
# phone's size stay. An effect keeps its .wav name: the mixer tells the format by the file's first bytes, as it
# does for the MP3 effects. Each tool gives the same bytes for the same file. The tile pictures
# (not PNG files) go in as they are. The page's icons and backdrop (no leading slash) too.
LIGHTER = [
    ("*.png", "pngquant", ["--quality=70-95", "--speed", "3", "--strip", "--force", "--output", "{out}", "--", "{src}"]),
    ("*.jpg", "jpegoptim", ["--max=75", "--strip-all", "--quiet", "--stdout", "{src}"]),
    ("/assets/common/sounds/*_music.mp3", "lame", ["--quiet", "--mp3input", "-m", "m", "-b", "56",
                                                   "--noreplaygain", "{src}", "{out}"]),
    ("/assets/common/sounds/*.wav", "lame", ["--quiet", "-m", "m", "-b", "64", "--noreplaygain", "{src}", "{out}"]),
]


def lighter_files(files, folder):
    """The files with each one LIGHTER names replaced by its lighter copy in folder (made once, and
    again when its source or rule changes); where a tool is missing or fails, or makes no gain, the file
    goes in as it is."""
    out = []
    missing = set()
    for src, dst in files:
        rule = next((r for r in LIGHTER if fnmatch.fnmatchcase(dst, r[0])), None)
        tool = rule and shutil.which(rule[1])
        if not tool:
            if rule:
                missing.add(rule[1])
            out.append((src, dst))
            continue
        # Under the rule's own folder: a changed rule makes its copies again.
        tag = hashlib.sha256(json.dumps(rule).encode()).hexdigest()[:8]
        light = os.path.join(folder, tag, dst.lstrip("/"))
        if not os.path.exists(light) or os.path.getmtime(light) < os.path.getmtime(src):
            os.makedirs(os.path.dirname(light), exist_ok=True)
            args = [a.format(src=src, out=light + ".tmp") for a in rule[2]]
            with open(light + ".tmp", "ab") as sink:
                # pngquant would use every core.
                done = subprocess.run([tool] + args, stdout=sink if "--stdout" in args else subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, env=dict(os.environ, OMP_NUM_THREADS="2"))
            if done.returncode != 0 or not 0 < os.path.getsize(light + ".tmp") < os.path.getsize(src):
                shutil.copyfile(src, light + ".tmp")  # pngquant's 99: below its quality floor
            os.replace(light + ".tmp", light)
        out.append((light, dst))
    for tool in sorted(missing):
        print("make_page: %s not installed; those files go in as they are" % tool, file=sys.stderr)
    return out


def pack(page, name, files):
    """Writes NAME.data and NAME-data.js for the (source, mounted path) files."""
    with tempfile.TemporaryDirectory() as tmp:
        args = [sys.executable, FILE_PACKAGER, name + ".data", "--preload"]
        args += ["%s@%s" % (src.replace("@", "@@"), dst.replace("@", "@@")) for src, dst in files]
        args += ["--js-output=" + name + "-data.js", "--no-node"]
        # Run in a scratch folder so the generated loader names the package without a build path.
        done = subprocess.run(args, cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Its reminder of -sFORCE_FILESYSTEM is no news (the link uses it).
        sys.stderr.write("".join(line for line in done.stderr.splitlines(True) if "FORCE_FILESYSTEM" not in line))
        if done.returncode != 0:
            raise SystemExit("make_page: file_packager failed for " + name)
        with open(os.path.join(tmp, name + ".data"), "rb") as f:
            data = f.read()
        with open(os.path.join(tmp, name + "-data.js"), "rb") as f:
            loader = f.read().decode()
    digest = hashlib.sha256(data).hexdigest()
    package_id = "%s-%s-%s-%s-%s" % (digest[:8], digest[8:12], digest[12:16], digest[16:20], digest[20:32])
    loader, n = re.subn(r'"package_uuid": "[0-9a-f-]+"', '"package_uuid": "%s"' % package_id, loader)
    if n != 1:
        raise SystemExit("make_page: the package id was not found in %s-data.js" % name)
    write_if_changed(os.path.join(page, name + ".data"), data)
    write_if_changed(os.path.join(page, name + "-data.js"), loader.encode())


def page_files(page):
    """The files the service worker keeps: everything in the folder but itself and the siblings."""
    names = []
    for name in sorted(os.listdir(page)):
        if name == "sw.js" or name.endswith((".gz", ".br", ".tmp")) or not os.path.isfile(os.path.join(page, name)):
            continue
        names.append(name)
    return names


def write_service_worker(page, source):
    """sw.js from the template, for the files now in the page folder (also used by the tests to
    make a second build)."""
    files = {}
    whole = hashlib.sha256()
    for name in page_files(page):
        with open(os.path.join(page, name), "rb") as f:
            digest = hashlib.sha256(f.read()).digest()
        files[name] = "sha256-" + base64.b64encode(digest).decode()
        whole.update(name.encode() + b"\0" + digest)
    with open(os.path.join(source, "sw.js")) as f:
        template = f.read()
    text = template.replace("@CACHE@", CACHE_PREFIX + whole.hexdigest()[:16])
    text = text.replace("@CACHE_PREFIX@", CACHE_PREFIX)
    text = text.replace("@FILES@", json.dumps(files, indent=1, sort_keys=True))
    write_if_changed(os.path.join(page, "sw.js"), text.encode())


def compress_siblings(page):
    """NAME.gz, and NAME.br where Debian's brotli is installed, beside each file that compresses."""
    brotli = shutil.which("brotli")
    for name in os.listdir(page):
        path = os.path.join(page, name)
        # The service worker's script is written after this and is small.
        if not name.endswith(COMPRESSED) or name == "sw.js" or not os.path.isfile(path):
            continue
        if all(os.path.exists(path + suffix) and os.path.getmtime(path + suffix) >= os.path.getmtime(path)
               for suffix in ([".gz", ".br"] if brotli else [".gz"])):
            continue  # unchanged since its siblings were written (brotli takes seconds)
        with open(path, "rb") as f:
            raw = f.read()
        # mtime 0 and no file name: the same file always compresses to the same bytes.
        siblings = {".gz": gzip.compress(raw, 9, mtime=0)}
        if brotli:
            siblings[".br"] = subprocess.run([brotli, "-q", "11", "-c", path], check=True,
                                             stdout=subprocess.PIPE).stdout
        for suffix, packed in siblings.items():
            if len(packed) < len(raw) * 0.95:
                write_if_changed(path + suffix, packed)
            elif os.path.exists(path + suffix):
                os.remove(path + suffix)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--profiles", required=True)
    parser.add_argument("--pictures", required=True)
    args = parser.parse_args()
    os.makedirs(args.page, exist_ok=True)
    files = asset_files(args.assets, [p for p in args.profiles.split(";") if p])
    pictures = os.path.join(os.path.dirname(os.path.abspath(args.page)), "page-pictures")
    pack(args.page, "mimbo-first", lighter_files([(s, d) for s, d, later in files if not later], pictures))
    pack(args.page, "mimbo-later", lighter_files([(s, d) for s, d, later in files if later], pictures))
    for name in PAGE_SOURCES:
        with open(os.path.join(args.source, name), "rb") as f:
            write_if_changed(os.path.join(args.page, name), f.read())
    for src, name in lighter_files([(os.path.join(args.pictures, name), name) for name in PICTURES], pictures):
        with open(src, "rb") as f:
            write_if_changed(os.path.join(args.page, name), f.read())
    # A data file of an earlier layout must not be kept by the service worker.
    for old in ("mimbo.data", "mimbo-data.js"):
        for path in (os.path.join(args.page, old), os.path.join(args.page, old + ".gz")):
            if os.path.exists(path):
                os.remove(path)
    compress_siblings(args.page)
    write_service_worker(args.page, args.source)


if __name__ == "__main__":
    main()
