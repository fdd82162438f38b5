#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Without a display it
# runs a short headless demo and writes its screenshots to a folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target velmor
game=./build/src/app/velmor
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi
shots="velmor-demo-shots"
mkdir -p "$shots"
echo "No display found: running the headless demo; screenshots go to $shots/"
demo=("$game" --headless --seconds 35 --script data/demo/headless-demo.txt)
# A headless run has no network and no player: it must not touch the player's
# saved game, so it plays on a fresh folder unless one is named.
for arg in "$@"; do
  if [[ "$arg" == --data-dir || "$arg" == --data-dir=* ]]; then
    exec "${demo[@]}" "$@"
  fi
done
demo_data="$(mktemp -d "${TMPDIR:-/tmp}/velmor-demo.XXXXXX")"
trap 'rm -rf "$demo_data"' EXIT
"${demo[@]}" --data-dir "$demo_data" "$@"
