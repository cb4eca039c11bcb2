# Every way the program can end: afterwards the terminal mode is what it was, the cursor shows,
# no keypad, mouse or alternate-screen mode is left on, and the last screen stays, row 25 too.
source "$(dirname "$0")/lib.bash"

# snapshot: the screen as it stands, to compare with the screen left behind at the end.
snapshot() { settled_since && screen >"$WORK/snapshot"; }

# typed_at_menu [CHOICE]: the choice is typed at the menu, the screen taken, then Enter.
typed_at_menu() {
    to_menu
    [ -z "${1-}" ] || tmx send-keys -t e2e -l -- "$1"
    wait_for "ENTER? ${1-}"
    snapshot
    answer ""
}

# The interpreter starts below the start screen and the program ends when it is left.
start_interpreter_from_start() {
    wait_for "введи ENTER?"
    tmx send-keys -t e2e 2
    snapshot
    answer ""
    wait_for 'interpreter>'
}

interpreter_from_start() { start_interpreter_from_start && answer exit; }

interpreter_from_menu() {
    typed_at_menu "$(menu_choice interpreter)"
    wait_for 'interpreter>'
    answer exit
}

# signal_pending SIGNAL: whether SIGNAL waits in the program, not yet taken.
signal_pending() {
    local bit=$((1 << ($(kill -l "$1") - 1))) line
    while read -r line; do
        case $line in
            SigPnd:* | ShdPnd:*) ((0x${line##*[[:space:]]} & bit)) && return 0 ;;
        esac
    done <"/proc/$(program_pid)/status"
    return 1
}

# A request to end while the interpreter runs is acted on when the program has the terminal again.
terminate_during_interpreter() {
    start_interpreter_from_start
    kill -TERM "$(program_pid)"
    wait_until "SIGTERM did not reach the program" signal_pending TERM
    answer exit
}

# A shell killed outright leaves the terminal's foreground to its own, dead, process group.
interpreter_killed() {
    typed_at_menu "$(menu_choice interpreter)"
    wait_for 'interpreter>'
    answer 'kill -KILL $$'
}

# The break is only marked while a line is typed: the program goes on to the next screen write.
break_key() {
    wait_for "введи ENTER?"
    mark_settled
    tmx send-keys -t e2e C-c
    settled_after_mark
    [ ! -e "$WORK/status" ] || fail "the break ended the program before the next screen write"
    answer 1
}

interrupt_signal() {
    wait_for "введи ENTER?"
    mark_settled
    kill -INT "$(program_pid)"
    settled_after_mark
    [ ! -e "$WORK/status" ] || fail "SIGINT ended the program before the next screen write"
    answer 1
}

signal_at_menu() { to_menu && snapshot && kill "-$1" "$(program_pid)"; }

printf '#!/bin/sh\nexec bash --norc -i\n' >"$WORK/job-control-shell"
chmod +x "$WORK/job-control-shell"
: >"$WORK/not-executable"
chmod -x "$WORK/not-executable"

# name | environment | how it ends | exit status | text on the last screen
cases=(
    "exit choice||typed_at_menu $(menu_choice exit)|0|Выбери нужную цифру и введи ENTER? $(menu_choice exit)"
    "unlisted choice||typed_at_menu $(($(menu_choice again) + 1))|0|Выбери нужную цифру и введи ENTER? $(($(menu_choice again) + 1))"
    "empty choice||typed_at_menu|0|Выбери нужную цифру и введи ENTER?"
    "COMSPEC from start|COMSPEC=/bin/sh PS1=interpreter>|interpreter_from_start|0|ЖЕЛАЮ УСПЕХА !"
    "SHELL from menu|-u COMSPEC SHELL=/bin/sh PS1=interpreter>|interpreter_from_menu|0|$(menu_item interpreter)"
    "interpreter killed|COMSPEC=$WORK/job-control-shell PS1=interpreter>|interpreter_killed|0|$(menu_item interpreter)"
    "break key|-u COMSPEC|break_key|0|"
    "SIGINT|-u COMSPEC|interrupt_signal|0|"
    "missing interpreter|COMSPEC=$WORK/missing|typed_at_menu $(menu_choice interpreter)|1|Error 2 at pgm-ctr: 6"
    "interpreter not executable|COMSPEC=$WORK/not-executable|typed_at_menu $(menu_choice interpreter)|1|Error 13 at pgm-ctr: 6"
    "interpreter is a directory|COMSPEC=$WORK|typed_at_menu $(menu_choice interpreter)|1|Error 13 at pgm-ctr: 6"
    "no interpreter at all|-u COMSPEC -u SHELL|typed_at_menu $(menu_choice interpreter)|1|Error 5 at pgm-ctr: 6"
    "SIGTERM||signal_at_menu TERM|143|$(menu_item interpreter)"
    "SIGTERM under the interpreter|COMSPEC=/bin/sh PS1=interpreter>|terminate_during_interpreter|143|ЖЕЛАЮ УСПЕХА !"
    "SIGHUP||signal_at_menu HUP|129|$(menu_item interpreter)"
    "SIGQUIT||signal_at_menu QUIT|131|$(menu_item interpreter)"
    "crash: SIGSEGV||signal_at_menu SEGV|139|$(menu_item interpreter)"
    "crash: SIGABRT||signal_at_menu ABRT|134|$(menu_item interpreter)"
    "crash: SIGFPE||signal_at_menu FPE|136|$(menu_item interpreter)"
)

for case in "${cases[@]}"; do
    IFS='|' read -r name environment ending expected_status expected_text <<<"$case"
    echo "--- $name"
    # shellcheck disable=SC2086
    start_program $environment
    $ending
    status=$(wait_for_exit)
    [ "$status" = "$expected_status" ] || fail "$name: exit status $status, expected $expected_status"
    expect_terminal_restored
    if [ -n "$expected_text" ]; then
        shows "$expected_text" || fail "$name: the last screen is gone"
    else
        [ -z "$(screen | tr -d ' \n')" ] || fail "$name: the screen is not the blank one of the break"
    fi
    # The whole last screen stays (an error report adds its line): with the shell's prompt put
    # below it, its first row may have scrolled into the history.
    if [ -e "$WORK/snapshot" ] && [[ $expected_text != Error* ]]; then
        tmx capture-pane -p -S -1 -t e2e | sed -n 1,25p | diff "$WORK/snapshot" - >&2 ||
            fail "$name: the last screen differs from the one shown before the end"
    fi
    rm -f "$WORK/snapshot"
    stop_session
done
