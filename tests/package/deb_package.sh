# tests/package/: the Debian package, the manual pages, the quiet Release build and reproducible
# builds.
# The Debian package as a packager takes it: built with dpkg-buildpackage in two folders of
# different names and depths (the packages must be identical), lintian-clean, hardened, its
# libraries from Debian's packages; then installed, used (--version, both manual pages, a
# consultation to its verdict) and removed.
# Usage: deb_package.sh SOURCE_DIR WORK_DIR
# As root in CI (CI=true), or with VELDORAN_INSTALL_PACKAGE=1, the package is installed on this
# machine with apt-get, which pulls its dependencies, and purged at the end (never over a
# veldoran installed before). Otherwise it is unpacked into a scratch folder and run from there.
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
export LC_ALL=C.UTF-8 MANWIDTH=80

fail() {
    echo "package: $*" >&2
    exit 1
}

rm -rf "$work"
builds=("$work/first" "$work/second/folder")
mkdir -p "$work/second"
for out in "${builds[@]}"; do
    JOBS=2 "$source_dir/scripts/build-deb" "$out" >"$out.log" 2>&1 &
done
for out in "${builds[@]}"; do
    wait -n || { tail -n 40 "$work"/*.log "$work"/second/*.log >&2; fail "dpkg-buildpackage failed"; }
done

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
release_date=$(date -u -d "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Date)" +%F)
arch=$(dpkg --print-architecture)
first=${builds[0]}
deb="$first/veldoran_${version}_${arch}.deb"
debug_deb="$first/veldoran-dbgsym_${version}_${arch}.deb"

# Bit for bit the same packages from both folders.
for package in "$deb" "$debug_deb"; do
    other="${builds[1]}/$(basename "$package")"
    if ! cmp -s "$package" "$other"; then
        command -v diffoscope >/dev/null && diffoscope --text - "$package" "$other" | head -n 60 >&2
        fail "$(basename "$package") differs between two builds of the same source"
    fi
done

status=0
report=$(lintian --fail-on error,warning --display-info "$first/veldoran_${version}_${arch}.changes" 2>&1) ||
    status=$?
echo "lintian --fail-on error,warning --display-info (no tag overridden), status $status:"
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors or warnings"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/veldoran ./usr/share/man/man1/veldoran.1.gz \
    ./usr/share/man/ru/man1/veldoran.1.gz ./usr/share/doc/veldoran/copyright \
    ./usr/share/doc/veldoran/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "lacks $path"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not the changelog's $version"

# Libraries as Debian links them: each from its own package, none embedded, the dependencies from
# the libraries the binary needs (and ALSA, which it loads at the first tone), none Essential.
binary="$first/veldoran/debian/veldoran/usr/bin/veldoran"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//; s/:.*//')
linked=$(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}')
for library in libtinfo.so.6 libstdc++.so.6 libgcc_s.so.1; do
    grep -qx "$library" <<<"$linked" || fail "$library is not linked as a shared library"
done
loaded=$(strings "$binary" | grep -xE 'lib[[:alnum:]_+-]+\.so\.[0-9]+' || true)
grep -qx 'libasound.so.2' <<<"$loaded" || fail "does not name libasound.so.2"
# ldconfig lives in sbin, which a user's PATH lacks.
ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig) || fail "ldconfig is missing"
for library in $(sort -u <<<"$linked"$'\n'"$loaded"); do
    # awk reads to the end: an early exit would kill ldconfig with SIGPIPE under pipefail.
    path=$("$ldconfig" -p | awk -v lib="$library" '$1 == lib && !found {print $NF; found = 1}')
    [ -n "$path" ] || fail "needs $library, which this system does not have"
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null) ||
        fail "no package owns $path"
    owner=${owner%%:*}
    grep -qx "$owner" <<<"$depends" || fail "needs $library from $owner, not in Depends"
done
for package in $depends; do
    [ "$(dpkg-query -W -f='${Essential}' "$package" 2>/dev/null)" != yes ] ||
        fail "depends on the Essential package $package"
done

# Hardening. The file as a whole: every feature hardening-check can see in it. Debian 12's own
# start files (Scrt1.o, crti.o, crtn.o) carry no control-flow marks, so the linker rightly leaves
# the mark off the program; stack clash probes appear only in frames larger than a page, which
# the program has none of; and checked C library calls only where the compiler knows a buffer's
# size, which may be nowhere. So those three are checked in the project's own objects instead:
# each compiled with the flags (fortification included) and marked.
echo "hardening-check of the packaged program:"
hardening-check --verbose --nocfprotection --nofortify "$binary" ||
    fail "hardening-check finds a feature missing"
objects=$(find "$first"/veldoran/obj-* -path '*/src/*' -name '*.o')
[ -n "$objects" ] || fail "no objects of the program's own in the package's build tree"
for object in $objects; do
    readelf -n "$object" | grep -q 'IBT, SHSTK' || fail "$object lacks the control-flow marks"
done
for flags in $(find "$first"/veldoran/obj-* -path '*/src/*' -name flags.make); do
    grep -q -- '-D_FORTIFY_SOURCE=2' "$flags" || fail "$flags: compiled without _FORTIFY_SOURCE=2"
done
guarded=$(for object in $objects; do nm -u "$object" | grep -qw __stack_chk_fail && echo "$object"; done | wc -l)
checked_calls=$(objdump -d "$binary" | grep -cE 'call +[0-9a-f]+ <__[a-z0-9_]+_chk@plt>' || true)
[ "$guarded" -gt 0 ] || fail "no object of the program's own has a stack protector"
dpkg -x "$debug_deb" "$work/debug"
producers=$(readelf --debug-dump=info "$(find "$work/debug" -name '*.debug')" 2>/dev/null |
    grep DW_AT_producer)
[ -n "$producers" ] || fail "the debug package records no compiler flags"
for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection=full; do
    if grep -vqe "$flag" <<<"$producers"; then fail "a unit of the program is compiled without $flag"; fi
done
echo "the project's own objects: $(wc -w <<<"$objects"), all with control-flow marks, stack" \
    "clash protection and fortification; $guarded with stack-protected functions;" \
    "$checked_calls checked C library calls in the program"

# Installed for real, or unpacked.
installed=false
if [ "$(id -u)" = 0 ] && { [ "${CI:-}" = true ] || [ "${VELDORAN_INSTALL_PACKAGE:-0}" = 1 ]; }; then
    if dpkg-query -W -f='${Status}' veldoran 2>/dev/null | grep -q 'ok installed'; then
        echo "veldoran is already installed here: the package is only unpacked, not installed"
    else
        installed=true
    fi
fi
if $installed; then
    trap 'apt-get -o DPkg::Lock::Timeout=300 purge -y veldoran >/dev/null 2>&1 || true' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y \
        --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "apt-get cannot install the package"; }
    root=""
    echo "installed with apt-get on this machine; purged at the end"
else
    root="$work/unpacked"
    dpkg -x "$deb" "$root"
    echo "unpacked into $root (installed only as root in CI, or with VELDORAN_INSTALL_PACKAGE=1)"
fi
program="$root/usr/bin/veldoran"

identity=$("$program" --version) || fail "--version: status $?"
[ "$(head -n 1 <<<"$identity")" = "veldoran $version" ] || fail "--version says: $identity"
grep -q MIT <<<"$identity" || fail "--version names no licence: $identity"

# Both pages, found as man finds them (English by default, Russian under a Russian locale),
# render without a warning and carry the changelog's version and date.
mkdir -p "$work/locales"
# localedef may warn about the locale's sources and still make it.
localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" 2>/dev/null || true
[ -d "$work/locales/ru_RU.UTF-8" ] || fail "cannot make the ru_RU.UTF-8 locale (the locales package)"
for language in en ru; do
    locale=C.UTF-8 expected="$root/usr/share/man/man1/veldoran.1.gz"
    if [ "$language" = ru ]; then
        locale=ru_RU.UTF-8 expected="$root/usr/share/man/ru/man1/veldoran.1.gz"
    fi
    page=$(env -u LC_ALL LOCPATH="$work/locales" LANG=$locale MANPATH="$root/usr/share/man" \
        man -w veldoran)
    [ "$page" = "$expected" ] || fail "man under $locale finds $page, not $expected"
    warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page warns: $warnings"
    footer=$(man -E UTF-8 -l "$page" 2>/dev/null | tail -n 1)
    grep -qF "VELDORAN $version" <<<"$footer" && grep -qF "$release_date" <<<"$footer" ||
        fail "$page's footer lacks the version $version or the date $release_date: $footer"
done

# A consultation to its verdict and out, from the installed program.
(
    source "$here/../e2e/lib.bash" "$program"
    start_program
    to_menu
    consciousness_coma
    leave_from_menu
)

if $installed; then
    files=$(dpkg -L veldoran | while read -r file; do [ -f "$file" ] && echo "$file"; done)
    apt-get -o DPkg::Lock::Timeout=300 purge -y veldoran >/dev/null 2>&1 || fail "apt-get cannot remove it"
    trap - EXIT
    dpkg-query -W -f='${Status}' veldoran 2>/dev/null | grep -q 'ok installed' && fail "still installed"
    for file in $files; do [ ! -e "$file" ] || fail "$file is left after the purge"; done
    echo "removed: none of its $(wc -w <<<"$files") files is left"
fi
echo "package: all checks passed"
