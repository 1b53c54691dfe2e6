#!/usr/bin/env bash
# The Debian package: it builds from the install rules, lists the program's
# files, and, extracted into a temporary root, runs (the CLI prints a
# calendar, the desktop program starts offscreen) from its own data folder;
# its desktop entry and AppStream metadata pass the freedesktop validators.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
. "$(dirname "$0")/install_testlib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$t/pkg" >"$t/cpack.log" 2>&1 ||
  { cat "$t/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$t"/pkg/kelvari_*.deb)"

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$t/contents"
icon=org.example.kelvari
for f in usr/bin/kelvari usr/bin/kelvari-cli \
         usr/share/kelvari/JieQi2.DAT usr/share/kelvari/GUA.DAT usr/share/kelvari/Tessly.html \
         usr/share/applications/org.example.kelvari.desktop \
         usr/share/mime/packages/kelvari-tessly.xml \
         usr/share/icons/hicolor/scalable/apps/$icon.svg \
         usr/share/icons/hicolor/16x16/apps/$icon.png usr/share/icons/hicolor/48x48/apps/$icon.png \
         usr/share/icons/hicolor/256x256/apps/$icon.png \
         usr/share/metainfo/org.example.kelvari.metainfo.xml \
         usr/share/man/man1/kelvari-cli.1.gz usr/share/man/man1/kelvari.1.gz \
         usr/share/bash-completion/completions/kelvari-cli \
         usr/share/doc/kelvari/copyright usr/share/doc/kelvari/changelog.gz; do
  grep -qx "$f" "$t/contents" || fail "the package lacks $f"
done
! grep -q '^usr/share/kelvari/.*\.\(IDX\|seeded\)$' "$t/contents" || fail "the package holds a store"

root="$t/root"
dpkg-deb -x "$deb" "$root"

# Dependencies: computed from the binaries, plus what is loaded at run time
# (the windows need a CJK font; Qt's own dialogs only look better in Chinese).
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libc6 fonts-noto-cjk; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
grep -q qt6-translations-l10n <<<"$(dpkg-deb -f "$deb" Recommends)" ||
  fail "Recommends lacks qt6-translations-l10n"

# One prefix (/usr unless the build was configured for another): the manual
# page and the programs name its data folder, and no packaged file names the
# source tree it was built from.
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
zcat "$root/usr/share/man/man1/kelvari-cli.1.gz" | grep -qF "$prefix/share/kelvari" ||
  fail "the manual page names another data folder than $prefix/share/kelvari"
for f in "$root"/usr/bin/*; do
  ! grep -qaF "$src" "$f" || fail "$f names the source tree $src"
  grep -qaF "$prefix/share/kelvari" "$f" || fail "$f does not name $prefix/share/kelvari"
done
[ -f "$root/usr/share/doc/kelvari/copyright" ] || fail "the package has no copyright file"
zcat "$root/usr/share/doc/kelvari/changelog.gz" | head -1 | grep -q "^kelvari ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog does not start with this version"

# What a Debian reviewer runs: lintian, at its most pedantic, finds no error
# and no warning (an override in the package says why it is one).
if command -v lintian >/dev/null; then
  lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" >"$t/lintian.log" 2>&1 ||
    { cat "$t/lintian.log" >&2; fail "lintian"; }
  cat "$t/lintian.log"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

as_user XDG_DATA_HOME= "$root/usr/bin/kelvari-cli" calendar 2026-12-22 10:00 >"$t/out" ||
  fail "kelvari-cli calendar from the package"
grep -q '冬至' "$t/out" || fail "kelvari-cli calendar printed: $(cat "$t/out")"
user_dir="$t/home/.local/share/Kelvari"
cmp -s "$user_dir/Tessly.html" "$root/usr/share/kelvari/Tessly.html" ||
  fail "the program directory was not seeded from the package's data folder"
as_user XDG_DATA_HOME= "$root/usr/bin/kelvari-cli" --version | grep -x "program directory: $user_dir" >/dev/null ||
  fail "kelvari-cli --version"

start_desktop as_user XDG_DATA_HOME="$t/data" "$root/usr/bin/kelvari"
[ -f "$t/data/Kelvari/Kelvari.seeded" ] || fail "the packaged desktop program did not seed"
stop_desktop

desktop-file-validate "$root/usr/share/applications/org.example.kelvari.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.kelvari.metainfo.xml" \
  >"$t/appstream.log" 2>&1 || { cat "$t/appstream.log" >&2; fail "appstreamcli validate"; }
grep -qx "Icon=$icon" "$root/usr/share/applications/org.example.kelvari.desktop" ||
  fail "the launcher entry names another icon"
echo "package: ok ($(du -k "$deb" | cut -f1) KiB)"
