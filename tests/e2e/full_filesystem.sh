# A protocol file on a full filesystem is refused at start, before the first screen, with the
# file as it was; the same file with room left is taken. The filesystem is a small tmpfs (or, where
# tmpfs cannot be mounted, an ext4 image on a loop device) in a mount namespace of the test's own.
source "$(dirname "$0")/lib.bash"
fail() { # no screen to show
    echo "$*" >&2
    exit 1
}

# Root (as in CI) can mount either; another user, a tmpfs in a user namespace of its own.
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    namespace=(unshare --mount)
elif unshare --mount --map-root-user true 2>/dev/null; then
    namespace=(unshare --mount --map-root-user)
else
    echo "skipped: no mount namespace can be made here"
    exit 77
fi

mkdir "$WORK/full"
printf 'Дата и время: 01.01.2027 10:00:00 +03:00\nпрежняя запись\n\n' >"$WORK/before.txt"
cat >"$WORK/in-namespace.sh" <<SCRIPT
set -u
dir="$WORK/full"
mount -t tmpfs -o size=256k veldoran-test "\$dir" 2>/dev/null || {
    truncate -s 4M "$WORK/fs.img" && mkfs.ext4 -q -F -m 0 "$WORK/fs.img" &&
        mount -o loop "$WORK/fs.img" "\$dir"
} >/dev/null 2>&1 || exit 77
cp "$WORK/before.txt" "\$dir/card.txt"
# Written full; then what ext4 still keeps back from writes taken too, kibibyte by kibibyte.
cat /dev/zero >"\$dir/filler" 2>/dev/null
touch "\$dir/rest"
taken=0
while fallocate -n -o \$taken -l 1024 "\$dir/rest" 2>/dev/null; do taken=\$((taken + 1024)); done
"$VELDORAN" --protocol "\$dir/card.txt" </dev/null >"$WORK/out" 2>"$WORK/err"
echo \$? >"$WORK/status"
cp "\$dir/card.txt" "$WORK/after.txt"
rm "\$dir/filler" "\$dir/rest"
"$VELDORAN" --protocol "\$dir/card.txt" </dev/null >/dev/null 2>"$WORK/err.room"
SCRIPT
status=0
"${namespace[@]}" sh "$WORK/in-namespace.sh" || status=$?
if [ "$status" = 77 ]; then
    echo "skipped: neither a tmpfs nor a loop device can be mounted here"
    exit 77
fi
[ "$(cat "$WORK/status")" = 2 ] || fail "exit status $(cat "$WORK/status"), expected 2: $(cat "$WORK/err")"
[ "$(cat "$WORK/err")" = "veldoran: не удаётся открыть файл протокола «$WORK/full/card.txt»: нет места на диске" ] ||
    fail "the message: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "something was shown: $(cat "$WORK/out")"
cmp "$WORK/before.txt" "$WORK/after.txt" || fail "the file changed: $(cat "$WORK/after.txt")"
# With room the check lets the file be: the program goes on to look for its terminal.
grep -q "программе нужен терминал" "$WORK/err.room" || fail "with room: $(cat "$WORK/err.room")"
