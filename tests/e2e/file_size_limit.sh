# A file-size limit ends nothing: a protocol write past it is a failed write (status 3, the
# blocks on stderr), and the tones keep their timeline whatever the sound library cannot write.
source "$(dirname "$0")/lib.bash"

# limited SIZE ARGUMENT...: the binary that start_program runs, under `ulimit -f SIZE`.
limited() {
    local size=$1
    shift
    printf '#!/bin/sh\nulimit -f %s\nexec "%s" %s\n' "$size" "$PROGRAM" "${*@Q}" >"$WORK/program"
    chmod +x "$WORK/program"
    VELDORAN="$WORK/program"
}

# tmpfs answers a question of room past the limit with SIGXFSZ, where ext4 does not.
card_folders=("$WORK")
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
    card_folders+=("$(mktemp -d -p /dev/shm)")
    trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK" "${card_folders[1]}"' EXIT
fi
for folder in "${card_folders[@]}"; do
    echo "--- the protocol file at a limit of 0, on $(stat -f -c %T "$folder")"
    card="$folder/card.txt"
    limited 0 --protocol "$card"
    start_program
    to_menu
    consciousness_coma
    choose exit
    status=$(wait_for_exit)
    [ "$status" = 3 ] || fail "exit status $status, expected 3"
    # Standard error is the terminal: a file there would be past the limit too.
    shows "Заключение: ЭТО КОМА" || fail "the lost block is not on stderr"
    # The message may wrap: read the pane with wrapped lines joined.
    grep -qF -- "veldoran: в файл протокола «$card» не записано блоков: 1" \
        <<<"$(tmx capture-pane -p -J -t e2e)" || fail "no message about the lost block"
    [ ! -s "$card" ] || fail "a block was written past the limit"
    stop_session
done

# Started with standard error closed, the card must not become it: nothing but whole blocks
# goes into it (no library's message, no report of the block that did not fit).
echo "--- standard error closed, the protocol file at a limit of 2 blocks"
printf '#!/bin/sh\nexec 2>&-\nulimit -f 2\nexec "%s" --protocol "%s"\n' "$PROGRAM" "$WORK/card.txt" >"$WORK/program"
VELDORAN="$WORK/program"
start_program
to_menu
consciousness_coma
choose stroke # every item with Enter alone, after the introduction: a block that does not fit
for _ in $(seq 35); do answer ""; done
wait_for "Выход в меню - ENTER?"
answer ""
choose exit
status=$(wait_for_exit)
[ "$status" = 3 ] || fail "exit status $status, expected 3"
[ "$(grep -c "^Дата и время: " "$WORK/card.txt")" = 1 ] || fail "not one block: $(cat "$WORK/card.txt")"
head -n 1 "$WORK/card.txt" | grep -q "^Дата и время: " || fail "something before the block: $(cat "$WORK/card.txt")"
grep -qx "Заключение: ЭТО КОМА" "$WORK/card.txt" || fail "the block that fits is missing: $(cat "$WORK/card.txt")"
[ "$(tail -c 2 "$WORK/card.txt" | od -An -c | tr -d ' ')" = '\n\n' ] || fail "the block is not whole"
! grep -q "^veldoran: \|ИНСУЛЬТ\|failed" "$WORK/card.txt" || fail "more than whole blocks: $(cat "$WORK/card.txt")"
iconv -f UTF-8 -t UTF-8 "$WORK/card.txt" >/dev/null || fail "the card is not valid UTF-8"
stop_session

echo "--- tones at a limit of 1024 blocks"
limited 1024
start_program
to_menu
choose again
leave_from_menu
