#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Idempotent: packages that are
# already present are skipped, and apt-get runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ ninja-build pkg-config clang libclang-rt-14-dev clang-format
  # engine
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev libgl1-mesa-dri
  libharfbuzz-dev libfreetype-dev
  # storage and rules
  libsqlite3-dev rapidjson-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev python3 openssl xvfb xauth default-jdk-headless
  # asset generation
  libcairo2-dev libpango1.0-dev sox libsox-fmt-mp3 lame fonts-comfortaa
)

missing=()
for p in "${packages[@]}"; do
  [[ $p == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
