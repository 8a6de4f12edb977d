#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten, statically, from Debian's own source
# packages (apt-get source): SDL2, SDL2_image (PNG and JPEG through its built-in stb_image), FreeType,
# HarfBuzz, SDL2_ttf, SDL2_mixer (its built-in WAV, OGG, FLAC and MP3 decoders) and SQLite.
#
# The result is a prefix outside any build folder, keyed by the source package versions, the
# emscripten version and this script:  ${MIMBO_WASM_CACHE:-~/.cache/mimbo-wasm}/<key>/
# A finished prefix is reused at once. The prefix is the last line written to standard output;
# everything else goes to standard error.
#
#   scripts/wasm-deps.sh            build (or find) the prefix
#   scripts/wasm-deps.sh --install  first install the packages of scripts/wasm-packages.txt and add
#                                   deb-src lines for the mirrors apt already uses
#   MIMBO_WASM_JOBS=N               parallel jobs (default: the number of cores)
#   MIMBO_WASM_RECORD_CHECKS=1      write the answers of SDL2's configure checks to
#                                   scripts/wasm-checks/ (see below) after a configure that ran them
#
# SDL2's configure runs emcc for each of its 150 checks: four minutes on two cores, most of the
# whole chain. scripts/wasm-checks/<library>.cmake records those answers for one source version and
# one emcc version; a configure with both the same starts from them (cmake -C) and skips the checks.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${MIMBO_WASM_CACHE:-$HOME/.cache/mimbo-wasm}
jobs=${MIMBO_WASM_JOBS:-$(nproc)}
sources=(libsdl2 libsdl2-image freetype harfbuzz libsdl2-ttf libsdl2-mixer sqlite3)

say() { printf 'wasm-deps: [%4ss] %s\n' "$SECONDS" "$*" >&2; }
die() { say "$*"; exit 1; }

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=() p
  while read -r p; do
    [[ -z $p || $p == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
  done <"$here/wasm-packages.txt"
  # deb-src lines for the suites and mirrors of the existing deb822 sources (only those of Debian's
  # main archive and its security archive, which hold the source packages).
  local list=/etc/apt/sources.list.d/mimbo-wasm-src.sources
  if [[ ! -f $list ]]; then
    say "adding $list"
    {
      for f in /etc/apt/sources.list.d/*.sources; do
        [[ $f == "$list" ]] && continue
        awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f"
      done
      if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list
      fi
    } | as_root tee "$list" >/dev/null
    missing+=(__update__)
  fi
  if ((${#missing[@]})); then
    as_root apt-get update -qq
    local pkgs=("${missing[@]/__update__/}")
    pkgs=($(printf '%s\n' "${pkgs[@]}" | sed '/^$/d'))
    if ((${#pkgs[@]})); then
      say "installing: ${pkgs[*]}"
      DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${pkgs[@]}"
    fi
  fi
}

[[ ${1:-} == --install ]] && install_packages

command -v emcc >/dev/null || die "emcc not found: run scripts/wasm-deps.sh --install (Debian's emscripten)"

# --- the key: versions of the source packages, of emscripten and of this script ---
declare -A version
for p in "${sources[@]}"; do
  v=$(apt-cache showsrc --only-source "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
  [[ -n $v ]] || die "no source package $p: run scripts/wasm-deps.sh --install (it adds deb-src lines)"
  version[$p]=$v
done
emcc_version=$(emcc --version | head -1)
key=$( {
  for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done
  echo "$emcc_version"
  cat "${BASH_SOURCE[0]}"
  for f in "$here"/wasm-checks/*.cmake; do if [[ -f $f ]]; then cat "$f"; fi; done
} | sha256sum | cut -c1-16)
prefix=$cache/$key

if [[ -f $prefix/.complete ]]; then
  say "prefix ready: $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [[ -f $prefix/.complete ]]; then echo "$prefix"; exit 0; fi

start=$(date +%s)
work=$cache/work-$key
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src" "$work/build"
say "building the libraries into $prefix ($jobs jobs)"

# Emscripten's cache in Debian is read-only and prebuilt; every setting used here has its variant.
export EM_FROZEN_CACHE=1 EMCC_SKIP_SANITY_CHECK=1

unpack() {  # unpack <source package> -> prints the unpacked folder
  local p=$1 v=${version[$1]}
  (cd "$work/src" && apt-get source --download-only "$p=$v" >/dev/null 2>&1) ||
    die "apt-get source $p=$v failed"
  local dsc
  dsc=$(ls "$work/src/${p}_${v#*:}.dsc")
  (cd "$work/src" && dpkg-source -x "$dsc" "$p" >/dev/null) || die "dpkg-source -x $dsc failed"
  echo "$work/src/$p"
}

common_cmake=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH -DBUILD_SHARED_LIBS=OFF
)

# The first line of a checks file names what its answers are for.
checks_for() { echo "# for: $1 ${version[$1]} | $emcc_version"; }

cmake_build() {  # cmake_build <name> <source dir> <source package> <cmake args...>
  local name=$1 src=$2 package=$3
  shift 3
  local checks=$here/wasm-checks/$name.cmake seed=()
  if [[ -f $checks && $(head -1 "$checks") == "$(checks_for "$package")" ]]; then
    seed=(-C "$checks")
    say "$name: configure (recorded checks)"
  else
    say "$name: configure"
  fi
  emcmake cmake "${seed[@]}" -S "$src" -B "$work/build/$name" "${common_cmake[@]}" "$@" >"$work/build/$name.log" 2>&1 ||
    { tail -30 "$work/build/$name.log" >&2; die "$name: configure failed (log: $work/build/$name.log)"; }
  if [[ ${MIMBO_WASM_RECORD_CHECKS:-} == 1 && ${#seed[@]} -eq 0 ]]; then
    mkdir -p "$here/wasm-checks"
    {
      checks_for "$package"
      echo "# Answers of the configure checks, written by scripts/wasm-deps.sh (MIMBO_WASM_RECORD_CHECKS=1)."
      sed -n 's/^\(\(HAVE\|LIBC\|STDC\|COMPILER\)[A-Za-z0-9_]*\):INTERNAL=\(.*\)$/set(\1 "\3" CACHE INTERNAL "")/p' \
        "$work/build/$name/CMakeCache.txt"
    } >"$checks"
    if (($(wc -l <"$checks") < 12)); then
      rm "$checks"  # a handful of checks cost nothing to run
    else
      say "$name: checks recorded in $checks"
    fi
  fi
  say "$name: build"
  cmake --build "$work/build/$name" -j "$jobs" >>"$work/build/$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/build/$name.log" 2>&1 ||
    { tail -30 "$work/build/$name.log" >&2; die "$name: build failed (log: $work/build/$name.log)"; }
}

# SDL2 first, SQLite and FreeType beside it (SDL2's configure runs emcc for each of its checks)
sdl=$(unpack libsdl2)
cmake_build sdl2 "$sdl" libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
sdl_job=$!

sqlite=$(unpack sqlite3)
(
  # The amalgamation is generated by the native tools of the source tree (tclsh, lemon), then
  # compiled by emcc as one file.
  say "sqlite: amalgamation"
  mkdir -p "$work/build/sqlite" && cd "$work/build/sqlite"
  { "$sqlite/configure" --disable-tcl && make sqlite3.c; } >"$work/build/sqlite.log" 2>&1 ||
    die "sqlite: amalgamation failed (log: $work/build/sqlite.log)"
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$work/build/sqlite.log" 2>&1 || die "sqlite: emcc failed"
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
  say "sqlite: done"
) &
sqlite_job=$!

ft=$(unpack freetype)
cmake_build freetype "$ft" freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

# HarfBuzz as its single-file build over our FreeType, with a pkg-config file like Debian's
hb=$(unpack harfbuzz)
say "harfbuzz: build"
mkdir -p "$work/build/harfbuzz" "$prefix/include/harfbuzz" "$prefix/lib/pkgconfig"
em++ -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT \
  -I"$prefix/include/freetype2" -c "$hb/src/harfbuzz.cc" -o "$work/build/harfbuzz/harfbuzz.o" \
  >"$work/build/harfbuzz.log" 2>&1 || { tail -30 "$work/build/harfbuzz.log" >&2; die "harfbuzz: build failed"; }
emar rcs "$prefix/lib/libharfbuzz.a" "$work/build/harfbuzz/harfbuzz.o"
for h in "$hb"/src/hb.h "$hb"/src/hb-ft.h "$hb"/src/hb-version.h "$hb"/src/hb-common.h \
  "$hb"/src/hb-*.h; do
  case $(basename "$h") in hb-*-private.h | hb-*.hh) continue ;; esac
  grep -q 'HB_H_IN\|HB_FT_H\|HB_H$' "$h" 2>/dev/null && cp "$h" "$prefix/include/harfbuzz/"
done
cat >"$prefix/lib/pkgconfig/harfbuzz.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: harfbuzz
Description: HarfBuzz text shaping library
Version: ${version[harfbuzz]%%+*}
Requires.private: freetype2
Libs: -L\${libdir} -lharfbuzz
Cflags: -I\${includedir}/harfbuzz
PC

wait "$sdl_job" || die "sdl2 failed"
wait "$sqlite_job" || die "sqlite failed"

img=$(unpack libsdl2-image)
cmake_build sdl2_image "$img" libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF

ttf=$(unpack libsdl2-ttf)
cmake_build sdl2_ttf "$ttf" libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

mixer=$(unpack libsdl2-mixer)
cmake_build sdl2_mixer "$mixer" libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

{
  for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done
  echo "$emcc_version"
} >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
say "done in $(($(date +%s) - start)) s: $prefix"
echo "$prefix"
