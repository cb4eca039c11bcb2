# One session through every consultation with the sanitized test build: no report from
# AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer (which runs at the exit), and
# a normal end.
source "$(dirname "$0")/lib.bash"

if ! grep -q libasan <<<"$(ldd "$VELDORAN")"; then
    echo "skipped: $VELDORAN is not built with the sanitizers"
    exit 77
fi

# type_and_enter TEXT: types TEXT, waits for it to show, presses Enter and waits for the
# program to draw something else.
type_and_enter() {
    tmx send-keys -t e2e -l -- "$1"
    wait_for "ENTER? $1"
    local before
    before=$(screen)
    tmx send-keys -t e2e Enter
    local deadline=$((SECONDS + 10))
    while [ "$(screen)" = "$before" ]; do
        ((SECONDS <= deadline)) || fail "nothing changed after \"$1\" and Enter"
        sleep 0.05
    done
    settled_since
}

# From the menu: the consultation, its introduction if it has one, option 1 to every
# question up to the verdict, and back to the menu.
consultation() {
    wait_for_menu
    type_and_enter "$1"
    local questions
    for ((questions = 0; questions < 60; questions++)); do
        if shows "Выход в меню - ENTER?"; then
            answer ""
            return
        fi
        if shows "нажми ENTER?"; then
            mark_settled
            answer ""
            settled_after_mark
        else
            type_and_enter 1
        fi
    done
    fail "consultation $1 gave no verdict"
}

CAPTURE_STDERR=1 start_program ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
to_menu
for ((item = 1; item < $(menu_choice interpreter); item++)); do
    echo "--- consultation $item"
    consultation "$item"
done
choose exit
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status; stderr: $(cat "$WORK/stderr")"
expect_terminal_restored
