#!/usr/bin/env bash
# Builds the window and starts it, with the sample QEL.db and dict.db beside
# the executable. Installs missing packages first. The window starts in the
# directory this script was run from, so the project file (project.ini) is
# saved there, never in the source tree. Extra arguments are not passed on:
# the window reads no command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DZ_JOBS:-2}
build=$root/build/release

(
  cd "$root"
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  # The window and the data files it loads at start-up.
  cmake --build --preset release --target dadezura dz_data -j"$jobs"
)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built $build/bin/dadezura, but there is no display to show the window on." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run $build/bin/dadezura" >&2
  exit 1
fi
exec "$build/bin/dadezura"
