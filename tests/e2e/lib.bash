# Shared helpers for the end-to-end tests: the real binary in a tmux pane of 80 x 25.
# Source it from a test script run with the binary's path as $1.
set -euo pipefail

VELDORAN=$(realpath "$1")
PROGRAM=$VELDORAN  # the binary itself, whichever wrapper VELDORAN names later
WORK=$(mktemp -d)
SOCKET="veldoran-e2e-$$"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# start_program [-u VAR ...] [VAR=value ...]: runs the program in a fresh pane, with its
# environment changed as env(1) would; the pane's shell records the terminal mode before and
# after, the program's pid and its exit status in $WORK. The shell's own messages
# ("Terminated" ...) go to a file, off the screen. With CAPTURE_STDERR=1 the program's stderr
# goes to $WORK/stderr instead of the terminal, for expect_terminal_restored. STTY_E2E holds
# stty settings the pane's terminal has before the program starts.
start_program() {
    local variables=${*@Q} program_stderr="&3"
    [ "${CAPTURE_STDERR:-0}" = 1 ] && program_stderr="$WORK/stderr"
    cat >"$WORK/pane.sh" <<SCRIPT
exec 3>&2 2>"$WORK/shell.stderr"
ulimit -c 0
stty ${STTY_E2E:-}
stty -g >"$WORK/stty.before"
bash -c 'echo \$\$ >"$WORK/pid"; export TERM=xterm-256color VELDORAN_WAIT_MARK="$WORK/waits"; exec env "\$@" 2>$program_stderr' - $variables "$VELDORAN"
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
exec sleep 600
SCRIPT
    rm -f "$WORK/waits" "$WORK/pid" "$WORK/status" "$WORK/stderr" "$WORK/stty.before" "$WORK/stty.after"
    tmx new-session -d -s e2e -x "${COLUMNS_E2E:-80}" -y "${ROWS_E2E:-25}" "bash $WORK/pane.sh"
}

# wait_until MESSAGE COMMAND [ARGUMENT...]: until COMMAND succeeds, or fail with MESSAGE after
# 10 seconds.
wait_until() {
    local message=$1 deadline=$((SECONDS + 10))
    shift
    until "$@"; do
        ((SECONDS <= deadline)) || fail "$message"
        sleep 0.05
    done
}

# with_arguments ARGUMENT...: the binary that start_program runs gets these arguments.
with_arguments() {
    printf '#!/bin/sh\nexec "%s" %s\n' "$PROGRAM" "${*@Q}" >"$WORK/program"
    chmod +x "$WORK/program"
    VELDORAN="$WORK/program"
}

# program_pid: the running program's process id.
program_pid() {
    wait_until "the program did not start" test -s "$WORK/pid"
    cat "$WORK/pid"
}

# stop_session: ends the tmux server, so that a following start_program gets a fresh pane.
stop_session() {
    tmx kill-server 2>/dev/null || true
    local deadline=$((SECONDS + 5))
    while tmx list-sessions >/dev/null 2>&1 && ((SECONDS <= deadline)); do sleep 0.05; done
}

screen() { tmx capture-pane -p -t e2e; }

# expect_screen NAME: until the pane shows the text of the expected screen
# tests/screens/NAME.screen (the terminal may still be reading a whole repaint), or fail with
# the difference.
expect_screen() {
    local file
    file="$(dirname "${BASH_SOURCE[0]}")/../screens/$1.screen"
    sed -n '/^text:/,/^colours:/{/^|/p}' "$file" | sed -E 's/^\|//; s/\|$//; s/ +$//' >"$WORK/expected"
    wait_until "the screen is not $1" shows_text "$WORK/expected"
}

# shows_text FILE: whether the pane shows exactly the text in FILE (blanks at line ends aside);
# the difference is kept in $WORK/screen.diff, and is what fail shows first.
shows_text() {
    diff "$1" <(screen | sed -E 's/ +$//') >"$WORK/screen.diff"
}

# The program marks in $WORK/waits each wait for a key with nothing left to do: "w" as it starts,
# "." as it ends.
# waits: how many such waits have started.
waits() { if [ -e "$WORK/waits" ]; then tr -cd w <"$WORK/waits" | wc -c; else echo 0; fi; }

# keys_unread: how many bytes typed into the pane the program has not read yet.
keys_unread() {
    perl -e 'use Fcntl; sysopen(my $t, $ARGV[0], O_RDONLY | O_NOCTTY) or die "$ARGV[0]: $!";
             my $n = pack("L", 0); ioctl($t, 0x541B, $n) or die "FIONREAD: $!"; print unpack("L", $n)' \
        "$(tmx display -p -t e2e '#{pane_tty}')"
}

# mark_settled: once the program waits for a key, notes the point (see settled_since) in MARK.
# settled_after_mark: until it has done all it had to for what was sent after that point.
mark_settled() {
    settled_since
    MARK=$(waits)
}
settled_after_mark() { settled_since "$MARK"; }

# settled_since [COUNT]: until the program has read every key typed and waits for a key, after
# more than COUNT waits (see waits) have started. Taken while the program waits, COUNT marks a
# point: what it does for the keys and signals sent after it is then done.
settled_since() {
    local deadline=$((SECONDS + 10))
    until (($(waits) > ${1:--1})) && [ "$(tail -c 1 "$WORK/waits" 2>/dev/null)" = w ] &&
        [ "$(keys_unread)" = 0 ]; do
        ((SECONDS <= deadline)) || fail "the program did not come to wait for a key"
        sleep 0.05
    done
}

# shows TEXT: whether the pane shows TEXT. The capture is read whole before grep stops early,
# so pipefail never sees a SIGPIPE.
shows() { grep -qF -- "$1" <<<"$(screen)"; }

# wait_for TEXT [SECONDS]: until the pane shows TEXT, or fail with the screen.
wait_for() {
    local deadline=$((SECONDS + ${2:-10}))
    until shows "$1"; do
        if ((SECONDS > deadline)); then
            echo "timed out waiting for: $1" >&2
            screen >&2
            exit 1
        fi
        sleep 0.05
    done
}

# answer TEXT: types TEXT and Enter.
answer() {
    [ -n "${1-}" ] && tmx send-keys -t e2e -l -- "$1"
    tmx send-keys -t e2e Enter
}

# wait_for_exit [SECONDS]: until the program has ended; prints its exit status.
wait_for_exit() {
    local deadline=$((SECONDS + ${1:-10}))
    until [ -s "$WORK/stty.after" ]; do
        if ((SECONDS > deadline)); then
            echo "program did not end" >&2
            screen >&2
            exit 1
        fi
        sleep 0.05
    done
    cat "$WORK/status"
}

expect_terminal_restored() {
    if ! cmp -s "$WORK/stty.before" "$WORK/stty.after"; then
        echo "terminal mode changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")" >&2
        exit 1
    fi
    local flags
    flags=$(tmx display-message -p -t e2e '#{cursor_flag} #{keypad_cursor_flag} #{alternate_on} #{mouse_any_flag}')
    if [ "$flags" != "1 0 0 0" ]; then
        echo "pane modes after exit (cursor, keypad, alternate screen, mouse): $flags" >&2
        exit 1
    fi
    if [ -s "$WORK/stderr" ]; then
        echo "the program wrote to stderr:" >&2
        cat "$WORK/stderr" >&2
        exit 1
    fi
}

source "$(dirname "${BASH_SOURCE[0]}")/menu.bash"

# The last item drawn: once it shows, the menu stands.
shows_menu() { shows "$(menu_item interpreter)"; }
wait_for_menu() { wait_for "$(menu_item interpreter)" "$@"; }

# to_menu: from the start screen to the main menu.
to_menu() {
    wait_for "введи ENTER?"
    answer 1
    wait_for_menu
}

# choose WHAT: at the main menu, chooses WHAT (as for menu_choice): opens a consultation, leaves
# for the interpreter, ends the program or draws the menu again.
choose() {
    wait_for_menu
    answer "$(menu_choice "$1")"
}

# to_consciousness_question_2 [ANSWER]: from the main menu, the consciousness scale up to its
# second question, answering ANSWER (2 unless given) to the first.
to_consciousness_question_2() {
    choose consciousness
    wait_for "4- Отсутствует"
    answer "${1:-2}"
    wait_for "6- Отсутствие двигательной реакции в ответ на боль"
}

# From the main menu, the consciousness scale up to its last question, answering 2 and then 4.
to_consciousness_question_3() {
    to_consciousness_question_2
    answer 4
    wait_for "5- Отсутствие речи"
}

# consciousness_verdict ANSWER VERDICT: at the consciousness scale's last question, ANSWER, until
# VERDICT shows with the way back to the menu.
consciousness_verdict() {
    answer "$1"
    wait_for "Выход в меню - ENTER?"
    shows "$2" || fail "not the verdict $2"
}

# From the main menu, the consciousness scale answered 2, 4 and 5 (a coma), and back to the menu.
consciousness_coma() {
    to_consciousness_question_3
    consciousness_verdict 5 "ЭТО КОМА"
    answer ""
    wait_for_menu
}

# resize_then_terminate: at the main menu, a window too small is refused and the menu comes back
# when it grows again; SIGTERM then ends the program (status 143) with the terminal restored.
resize_then_terminate() {
    tmx resize-window -t e2e -x 70 -y 20
    wait_for "Окно терминала слишком мало."
    tmx resize-window -t e2e -x 80 -y 25
    wait_for_menu
    kill -TERM "$(program_pid)"
    local status
    status=$(wait_for_exit)
    [ "$status" = 143 ] || fail "exit status $status, expected 143"
    expect_terminal_restored
}

# leave_from_menu: at the main menu, the exit choice ends the program cleanly with the terminal
# restored.
leave_from_menu() {
    choose exit
    local status
    status=$(wait_for_exit)
    [ "$status" = 0 ] || fail "exit status $status"
    expect_terminal_restored
}

fail() {
    echo "$*" >&2
    [ -s "$WORK/screen.diff" ] && cat "$WORK/screen.diff" >&2
    screen >&2
    exit 1
}
