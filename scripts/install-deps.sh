#!/usr/bin/env bash
# Installs the Debian packages the game needs (as root), or says which ones
# to install. Usage: scripts/install-deps.sh play|test
set -euo pipefail

purpose="${1:-test}"
packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  fonts-noto-color-emoji fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "$purpose" == "test" ]]; then
  packages+=(libcpp-httplib-dev xvfb xauth sqlite3 clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
