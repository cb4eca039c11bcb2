# Another program holds the protocol file's lock and writes its text in two pieces: the program
# never writes in between. Its block waits while the doctor goes on, and follows the other text
# as soon as the lock is free; at the end it is waited for, the wait said on stderr.
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8

printf '#!/bin/sh\nexec "%s" --protocol "%s"\n' "$VELDORAN" "$WORK/card.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program"
mkfifo "$WORK/go"
OTHER_TEXT="Запись другой программы: начало, конец."

# hold_lock: the other program takes the lock (flock, as a shell script would), writes the first
# piece of its text, and the rest once release_lock says so; then it lets the lock go. A test
# that fails first leaves it to end by itself.
hold_lock() {
    rm -f "$WORK/holding"
    timeout 60 flock "$WORK/card.txt" sh -c 'printf "%s" "Запись другой программы: начало, " >>"$1"
        touch "$2"; read -r _ <"$3"; printf "%s\n" "конец." >>"$1"' - \
        "$WORK/card.txt" "$WORK/holding" "$WORK/go" </dev/null >/dev/null 2>&1 &
    HOLDER=$!
    wait_until "the other program did not take the lock" test -e "$WORK/holding"
}
release_lock() {
    echo >"$WORK/go"
    wait "$HOLDER"
}

# expect_card LINE...: the card is these lines and a coma block after each "(block)".
expect_card() {
    local expected="" line
    for line in "$@"; do
        if [ "$line" = "(block)" ]; then
            expected+=$'Дата и время: *\nДата и время окончания: *\nПрограмма: *\nКонсультация: *\n1. *\n2. *\n3. *\nИтог: *\nЗаключение: ЭТО КОМА\n\n'
        else
            expected+="$line"$'\n'
        fi
    done
    local card
    card=$(cat "$WORK/card.txt"; echo .)
    # shellcheck disable=SC2053 # the expected card is a pattern
    [[ "${card%.}" == $expected ]] || fail "the card: $(cat "$WORK/card.txt")"
}

echo "--- the lock is held while a consultation ends"
start_program
to_menu
hold_lock
to_consciousness_question_3
consciousness_verdict 5 "ЭТО КОМА"
answer ""
wait_for_menu
[ "$(cat "$WORK/card.txt")" = "Запись другой программы: начало, " ] ||
    fail "written through the lock: $(cat "$WORK/card.txt")"
release_lock
wait_until "the block was not written once the lock was free" grep -qx "Заключение: ЭТО КОМА" "$WORK/card.txt"
choose exit
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_card "$OTHER_TEXT" "(block)"
stop_session

echo "--- the lock is still held when the program ends"
CAPTURE_STDERR=1 start_program
to_menu
hold_lock
consciousness_coma
choose exit
wait_until "no word on stderr of the wait: $(cat "$WORK/stderr" 2>/dev/null)" grep -qxF \
    "veldoran: файл протокола «$WORK/card.txt» занят другой программой; жду до 10 с, чтобы дописать протокол (Ctrl+C - не ждать)" \
    "$WORK/stderr"
release_lock
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status: $(cat "$WORK/stderr")"
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "the terminal mode changed"
expect_card "$OTHER_TEXT" "(block)" "$OTHER_TEXT" "(block)"
