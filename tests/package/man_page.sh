# A manual page renders without a single warning from groff or man, with its version filled in.
# Usage: man_page.sh PAGE VERSION
set -euo pipefail
page=$1
version=$2
export LC_ALL=C.UTF-8 MANWIDTH=80

fail() {
    echo "$page: $*" >&2
    exit 1
}

if grep -n '@[A-Z_]*@' "$page"; then fail "placeholders left unfilled"; fi

warnings=$(groff -ww -k -man -Tutf8 -z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warns: $warnings"

warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

rendered=$(man -E UTF-8 -l "$page" 2>/dev/null)
grep -qF "VELDORAN $version" <<<"$rendered" || fail "the footer lacks the version $version"
for name in COMSPEC SHELL TERM; do
    grep -qw "$name" <<<"$rendered" || fail "says nothing about $name"
done
