#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing bugsling needs; with --fuzz also
# what the fuzz targets need (clang with its fuzzer and sanitizer runtimes, the symbolizer for traces).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev libicu-dev libglm-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates libpng-dev
  libcpp-httplib-dev libmicrohttpd-dev libgnutls28-dev libsqlite3-dev librsvg2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-motoya-l-maruberi fonts-dotgothic16 fonts-klee fonts-liberation fonts-dejavu-core fonts-ipafont-gothic
)
if [ "${1:-}" = "--fuzz" ]; then
  PKGS+=(clang libclang-rt-14-dev llvm-14)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
