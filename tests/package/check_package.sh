#!/usr/bin/env bash
# Builds the Debian package from a build folder whose programs are built,
# unpacks it into a temporary root (dpkg -x) and runs the unpacked programs:
# --version, and the headless job on the simulated instrument, with no
# environment variable pointing at the library or the defaults. Exits 77
# (skipped) when cpack or dpkg-deb is missing.
#
#   check_package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
BUILD="$1"
SOURCE="$2"
VERSION="$3"

for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
for f in bin/absorbix bin/absorbix-cli bin/absorbix-sim lib/libKORVEL.so; do
  if [ ! -f "$BUILD/$f" ]; then
    echo "FAIL: $BUILD/$f is not built; build the programs first (scripts/test builds everything)"
    exit 1
  fi
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/absorbix-package.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Build the package.
(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || {
  cat "$WORK/cpack.log"
  fail "cpack failed"
}
DEBS=("$WORK"/out/absorbix_*.deb)
[ -f "${DEBS[0]}" ] || fail "no absorbix_*.deb in the cpack output"
DEB="${DEBS[0]}"
echo "package: $(basename "$DEB")"

# Its control fields.
[ "$(dpkg-deb -f "$DEB" Package)" = absorbix ] || fail "package name is not absorbix"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "package version is not $VERSION"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6core6' || fail "Depends does not name the Qt core library: $(dpkg-deb -f "$DEB" Depends)"

# Unpack it.
ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
USR="$ROOT/usr"
LIBRARY="$(find "$USR/lib" -name libKORVEL.so -print -quit)"
[ -n "$LIBRARY" ] || fail "libKORVEL.so is not in the package"
case "${LIBRARY#"$USR"/lib/}" in
  libKORVEL.so | */libKORVEL.so) ;;
  *) fail "libKORVEL.so is not directly in the library folder: $LIBRARY" ;;
esac
for f in bin/absorbix bin/absorbix-cli bin/absorbix-sim \
  share/absorbix/Settings.ini "share/absorbix/Instrument Settings/Demo Type 40.ini" \
  "share/absorbix/language/Chinese GB.ini" "share/absorbix/Report Template/spec_portrait.frf" \
  share/applications/org.absorbix.Absorbix.desktop share/icons/hicolor/scalable/apps/absorbix.svg \
  share/metainfo/org.absorbix.Absorbix.metainfo.xml \
  share/man/man1/absorbix-cli.1.gz share/man/man1/absorbix-sim.1.gz; do
  [ -f "$USR/$f" ] || fail "/usr/$f is not in the package"
done
for d in Data Temp; do
  [ -d "$USR/share/absorbix/$d" ] || fail "/usr/share/absorbix/$d is not in the package"
done

# The desktop entry, the AppStream data and the man pages are well formed
# (each checked when its tool is there).
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$USR/share/applications/org.absorbix.Absorbix.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$USR/share/metainfo/org.absorbix.Absorbix.metainfo.xml" >"$WORK/as.log" 2>&1 ||
    { cat "$WORK/as.log"; fail "AppStream metainfo"; }
fi
for page in absorbix-cli absorbix-sim; do
  zcat "$USR/share/man/man1/$page.1.gz" >"$WORK/$page.1"
  grep -q "^\.TH .*\"Absorbix $VERSION\"" "$WORK/$page.1" || fail "man page $page does not name version $VERSION"
  if command -v groff >/dev/null; then
    warnings="$(groff -man -ww -z "$WORK/$page.1" 2>&1)"
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  fi
done
grep -q "<release version=\"$VERSION\"" "$USR/share/metainfo/org.absorbix.Absorbix.metainfo.xml" ||
  fail "the AppStream data has no release $VERSION"

# The unpacked programs, with nothing in the environment that points at the
# build folder or the source tree. A marker file added to the unpacked
# defaults shows that a new program folder is filled from them.
run() { env -u ABSORBIX_LIB_DIR -u ABSORBIX_DEFAULTS -u ABSORBIX_HOME -u LD_LIBRARY_PATH HOME="$WORK/user" "$@"; }
for program in absorbix absorbix-cli absorbix-sim; do
  out="$(run "$USR/bin/$program" --version)"
  [ "$out" = "$program $VERSION" ] || fail "$program --version printed '$out'"
done
touch "$USR/share/absorbix/Data/from-the-package"

HOME_DIR="$WORK/home"
run env ABSORBIX_BIN_DIR="$USR/bin" bash "$SOURCE/scripts/headless-job" --home "$HOME_DIR" --port sim \
  >"$WORK/job.log" 2>&1 || { cat "$WORK/job.log"; fail "the headless job failed"; }
cat "$WORK/job.log"
[ -f "$HOME_DIR/Data/from-the-package" ] || fail "the program folder was not filled from the unpacked defaults"
for f in holmium.std holmium.csv holmium.xlsx holmium.jdx; do
  [ -s "$HOME_DIR/Data/$f" ] || fail "the headless job wrote no $f"
done
# Holmium oxide's band at 536 nm is found only when the peak library loads.
grep -Eq '53[5-7]\.[0-9]' "$WORK/job.log" || fail "no peak near 536 nm: the peak library was not used"
echo "PASS"
