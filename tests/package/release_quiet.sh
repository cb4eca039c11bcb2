# The plain Release build (CMake's own -O3 flags, which the package does not use) prints no
# warning from the project's code.
# Usage: release_quiet.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build=$2

rm -rf "$build"
output=$( {
    cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDORAN_TESTS=OFF \
        -DVELDORAN_SANITIZE=OFF >/dev/null
    cmake --build "$build" -j 2 >/dev/null
} 2>&1) || { echo "$output" >&2; exit 1; }
if grep -qi 'warning' <<<"$output"; then
    echo "the Release build warns:" >&2
    echo "$output" >&2
    exit 1
fi
