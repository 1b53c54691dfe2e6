#!/usr/bin/env bash
# The per-user case-file association never outlives the program it names:
# in both orders of starting the build tree's program and an installed one,
# and for an entry whose program was deleted. The desktop's database in the
# user's folder follows each change.
# Usage: association_test.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/install_testlib.sh"

cmake --install "$build" --prefix "$t/prefix" >/dev/null
built="$build/app/kelvari"
installed="$t/prefix/bin/kelvari"
data="$t/data"
entry="$data/applications/TesslyFile.desktop"
cache="$data/applications/mimeinfo.cache"
mkdir -p "$t/no-system-data"
# Without the installed program's share folder in the system's data
# folders, and with it (as after installing the package).
alone=(as_user KELVARI_HOME="$t/cases" XDG_DATA_HOME="$data" XDG_DATA_DIRS="$t/no-system-data")
beside=(as_user KELVARI_HOME="$t/cases" XDG_DATA_HOME="$data" XDG_DATA_DIRS="$t/prefix/share")

run_once() {
  start_desktop "$@"
  stop_desktop
  refreshing() { grep -qsaP "database\x00\Q$data\E/" /proc/[0-9]*/cmdline; }
  wait_for '! refreshing' || fail "the database refresh did not end"
}
listed() { grep -qs 'TesslyFile.desktop' "$cache"; }

# The build tree's program first, then the installed one: the installed one
# removes the entry that would win over its own.
run_once "${alone[@]}" "$built"
grep -qx "Exec=\"$built\" --open %f" "$entry" || fail "no entry for the build tree's program"
wait_for listed || fail "the build tree's entry is not in the database"
run_once "${beside[@]}" "$installed"
[ ! -e "$entry" ] || fail "the installed program left the entry: $(cat "$entry")"
[ ! -e "$data/mime/packages/kelvari-tessly.xml" ] || fail "the per-user MIME type stayed"
wait_for '! listed' || fail "the database still lists the removed entry"

# The installed program first, then the build tree's: no entry is written
# over the installed one.
run_once "${beside[@]}" "$installed"
run_once "${beside[@]}" "$built"
[ ! -e "$entry" ] || fail "the build tree's program wrote an entry beside the installed one"

# An entry naming a program that is gone: the program that starts takes it
# over, or removes it when an installed entry is there.
mkdir -p "$data/applications"
printf '[Desktop Entry]\nType=Application\nName=Kelvari\nExec="%s" --open %%f\nMimeType=application/x-tessly-case;\n' \
  "$t/deleted/build/app/kelvari" >"$entry"
run_once "${alone[@]}" "$built"
grep -qx "Exec=\"$built\" --open %f" "$entry" || fail "the stale entry was not replaced: $(cat "$entry")"
printf '[Desktop Entry]\nType=Application\nName=Kelvari\nExec="%s" --open %%f\nMimeType=application/x-tessly-case;\n' \
  "$t/deleted/build/app/kelvari" >"$entry"
run_once "${beside[@]}" "$built"
[ ! -e "$entry" ] || fail "the stale entry stayed beside the installed one: $(cat "$entry")"
echo "association: ok"
