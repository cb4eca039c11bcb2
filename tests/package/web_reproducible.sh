# The web edition built from the same source in two folders of different names and depths gives
# the same files, byte for byte: the page and what installs it as an app.
# Usage: web_reproducible.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")

rm -rf "$work"
trees=("$work/first/veldoran" "$work/second/a/longer/path")
for tree in "${trees[@]}"; do
    "$source_dir/scripts/copy-source" "$tree"
    (cd "$tree" && emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel &&
        cmake --build build-web -j 2) >"$tree.log" 2>&1 &
done
for tree in "${trees[@]}"; do
    wait -n || { tail -n 30 "${trees[@]/%/.log}" >&2; echo "the web build failed" >&2; exit 1; }
done

built=("${trees[0]}"/build-web/veldoran*.{html,webmanifest,js,png})
[ -f "${built[0]}" ] || { echo "no page was built" >&2; exit 1; }
for file in "${built[@]}"; do
    other="${trees[1]}/build-web/$(basename "$file")"
    cmp "$file" "$other" || { echo "$(basename "$file") differs between the two folders" >&2; exit 1; }
done
echo "${#built[@]} files identical: ${built[*]##*/}"
