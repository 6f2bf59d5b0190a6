#!/usr/bin/env bash
# Builds the Debian package from the release build, unpacks it into a scratch
# root, validates its desktop entry (with the MIME types it opens) and
# AppStream metainfo, and starts the unpacked window on the offscreen
# platform: it must read QEL.db and dict.db from the package's own
# share/dadezura/ (an empty home, so no user data folder can stand in) and be
# still running a moment later.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release

scratch=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(ls -t "$build"/dadezura_*.deb | head -n1)
root=$scratch/root
dpkg-deb -x "$deb" "$root"
echo "package: $(basename "$deb") ($(dpkg-deb -f "$deb" Depends))"

desktop=$root/usr/share/applications/dadezura.desktop
desktop-file-validate "$desktop"
grep -qx 'Exec=dadezura %F' "$desktop" || { echo "check-package: the desktop entry passes no files" >&2; exit 1; }
# Each type the desktop entry opens is one the package defines, and the MIME
# database takes the definition in: *.lngs and *.infos get those types.
mime=$scratch/share/mime
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/dadezura.xml" "$mime/packages/"
XDG_DATA_HOME=$scratch/share update-mime-database "$mime"
for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
  grep -qx "50:$type:\*\.${type#text/x-}" "$mime/globs2" ||
    { echo "check-package: the desktop entry opens $type, which the package's MIME types do not define" >&2; exit 1; }
done
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
for f in bin/dadezura bin/dadezura-cli share/dadezura/QEL.db share/dadezura/dict.db \
         share/icons/hicolor/{16x16,32x32,48x48}/apps/dadezura.png; do
  [ -f "$root/usr/$f" ] || { echo "check-package: usr/$f is missing" >&2; exit 1; }
done
"$root/usr/bin/dadezura-cli" --version >/dev/null

mkdir -p "$scratch/home"
log=$scratch/window.log
(cd "$scratch" && exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
   QT_LOGGING_RULES="dadezura.startup.info=true" "$root/usr/bin/dadezura" >"$log" 2>&1) &
pid=$!
share=$root/usr/share/dadezura
for _ in $(seq 100); do
  if grep -q "QEL.db read from $share/QEL.db" "$log" && grep -q "dict.db read from $share/dict.db" "$log"; then
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
ok=1
grep -q "QEL.db read from $share/QEL.db" "$log" || ok=0
grep -q "dict.db read from $share/dict.db" "$log" || ok=0
kill -0 "$pid" 2>/dev/null || ok=0
if [ $ok -ne 1 ]; then
  echo "check-package: the unpacked window did not start with its data from share/dadezura:" >&2
  cat "$log" >&2
  exit 1
fi
echo "check-package: the unpacked window started and read its data from usr/share/dadezura"
