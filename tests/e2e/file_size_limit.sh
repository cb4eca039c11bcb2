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

echo "--- the protocol file at a limit of 0"
limited 0 --protocol "$WORK/card.txt"
start_program
to_menu
consciousness_coma
choose exit
status=$(wait_for_exit)
[ "$status" = 3 ] || fail "exit status $status, expected 3"
# Standard error is the terminal: a file there would be past the limit too.
shows "Заключение: ЭТО КОМА" || fail "the lost block is not on stderr"
shows "veldoran: в файл протокола «$WORK/card.txt» не записано блоков: 1" ||
    fail "no message about the lost block"
[ ! -s "$WORK/card.txt" ] || fail "a block was written past the limit"
stop_session

echo "--- tones at a limit of 1024 blocks"
limited 1024
start_program
to_menu
choose again
leave_from_menu
