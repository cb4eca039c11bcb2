# tests/package/: the Debian package and the manual pages.
# Builds the Debian package in a plain (unsanitized) release tree of its own, checks its contents
# and declared dependencies, unpacks it into a scratch root and runs the unpacked binary to its
# start screen in a terminal.
# Usage: deb_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build=$2
here=$(dirname "$(realpath "$0")")

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDORAN_TESTS=OFF \
    -DVELDORAN_SANITIZE=OFF >/dev/null
cmake --build "$build" -j 2 >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/veldoran_*.deb)

fail_package() {
    echo "$deb: $*" >&2
    exit 1
}

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/veldoran ./usr/share/man/man1/veldoran.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail_package "lacks $path"
done

for field in Package Version Architecture Maintainer Description Section; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail_package "no $field field"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail_package "built for $(dpkg-deb -f "$deb" Architecture)"

root="$build/unpacked"
rm -rf "$root"
dpkg -x "$deb" "$root"
installed="$root/usr/bin/veldoran"

# Every shared library the binary needs must come from a package named in Depends: those the
# linker records, and those the binary loads itself (ALSA, at the first tone), named in it.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//; s/:.*//')
for package in ncurses-base libasound2; do
    grep -qx "$package" <<<"$depends" || fail_package "does not depend on $package"
done
linked=$(objdump -p "$installed" | awk '$1 == "NEEDED" {print $2}')
loaded=$(strings "$installed" | grep -xE 'lib[[:alnum:]_+-]+\.so\.[0-9]+' || true)
grep -qx 'libasound.so.2' <<<"$loaded" || fail_package "does not name libasound.so.2"
for library in $(sort -u <<<"$linked"$'\n'"$loaded"); do
    # awk reads to the end: an early exit would kill ldconfig with SIGPIPE under pipefail.
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found {print $NF; found = 1}')
    [ -n "$path" ] || fail_package "needs $library, which this system does not have"
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null) ||
        fail_package "no package owns $path"
    owner=${owner%%:*}
    grep -qx "$owner" <<<"$depends" || fail_package "needs $library from $owner, not in Depends"
done

page="$root/usr/share/man/man1/veldoran.1.gz"
warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail_package "its manual page warns: $warnings"

source "$here/../e2e/lib.bash" "$installed"
start_program
wait_for "ЖЕЛАЮ УСПЕХА !"
to_menu
choose exit
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "the unpacked program ended with status $status"
expect_terminal_restored
