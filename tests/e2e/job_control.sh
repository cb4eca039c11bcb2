# The program as a job of an interactive shell with job control. Stopped from outside or by
# Ctrl+Z and continued, it gives the shell its terminal in the shell's own mode, then comes back
# on the normal screen with its screen redrawn, a half-typed answer included. A command interpreter started from it that is killed
# outright (and so cannot give the terminal's foreground back) does not leave it stopped.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/sh\nexec bash --norc -i\n' >"$WORK/job-control-shell"
chmod +x "$WORK/job-control-shell"
cat >"$WORK/rc" <<RC
PS1='shell> '
stty -g >"$WORK/stty.before"
RC

# start_job [VAR=value] [ARGUMENT...]: a fresh interactive shell that runs the program in the
# foreground, with the environment variable (if any) and the arguments.
start_job() {
    local variable=${1-}
    shift || true
    tmx new-session -d -s e2e -x 80 -y 25 "env TERM=xterm-256color bash --rcfile $WORK/rc -i"
    wait_for "shell>"
    rm -f "$WORK/waits"
    answer "VELDORAN_WAIT_MARK=$WORK/waits $variable $VELDORAN $*"
    wait_for "введи ENTER?"
}

# expect_clean_end: the program has ended with status 0 and the terminal as the shell had it.
expect_clean_end() {
    wait_for "shell>"
    rm -f "$WORK/stty.after"
    answer "echo \$? >$WORK/status; stty -g >$WORK/stty.after"
    status=$(wait_for_exit)
    [ "$status" = 0 ] || fail "exit status $status"
    expect_terminal_restored
}

echo "--- stopped and continued"
start_job
to_menu
pid=$(ps -o pid= --ppid "$(tmx display -p -t e2e '#{pane_pid}')" | tr -d ' ')
[ -n "$pid" ] || fail "the program's process was not found"
kill -TSTP "$pid"
wait_for "Stopped"
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "the program did not stop"
[ "$(tmx display-message -p -t e2e '#{alternate_on} #{keypad_cursor_flag}')" = "0 0" ] ||
    fail "the shell got the terminal in the program's modes"
answer "stty -g >$WORK/stty.stopped; fg"
wait_for_menu
cmp -s "$WORK/stty.before" "$WORK/stty.stopped" || fail "the shell got the terminal in raw mode"
[ "$(tmx display-message -p -t e2e '#{alternate_on}')" = 0 ] || fail "continued on the alternate screen"
shows "shell>" && fail "the menu was not redrawn in full"
choose exit
wait_for "shell>"
shows "Выбери нужную цифру и введи ENTER? $(menu_choice exit)" || fail "the menu's last row is gone"
expect_clean_end
stop_session

echo "--- Ctrl+Z, then fg"
start_job
to_menu
tmx send-keys -t e2e -l 3
wait_for "ENTER? 3"
tmx send-keys -t e2e C-z
wait_for "Stopped"
[ "$(tmx display-message -p -t e2e '#{cursor_flag} #{keypad_cursor_flag}')" = "1 0" ] ||
    fail "the shell got the terminal in the program's modes"
before=$(waits)
answer "stty -g >$WORK/stty.stopped; fg"
settled_since "$before"
cmp -s "$WORK/stty.before" "$WORK/stty.stopped" || fail "the shell got the terminal in raw mode"
shows "shell>" && fail "the menu was not redrawn in full"
grep -qE 'ENTER\? 3[ ═╝]*$' <<<"$(screen)" || fail "the half-typed answer did not come back as it was"
tmx send-keys -t e2e BSpace
choose exit
expect_clean_end
stop_session

echo "--- interpreter killed"
start_job "COMSPEC=$WORK/job-control-shell PS1=interpreter\\>"
answer 2
wait_for "interpreter>"
answer 'kill -KILL $$'
expect_clean_end
shows "Stopped" && fail "the program was stopped when its interpreter was killed"
shows "ЖЕЛАЮ УСПЕХА !" || fail "the start screen is gone"
stop_session

echo "--- Ctrl+Z in mid-consultation, then kill %1"
start_job "" --protocol "$WORK/card.txt"
to_menu
to_consciousness_question_2 3
tmx send-keys -t e2e C-z
wait_for "Stopped"
pid=$(pgrep -f -- "--protocol $WORK/card.txt")
answer "kill %1"
wait_until "the job was not ended by kill %1" test ! -e "/proc/$pid"
# The shell reports how the job ended at its next prompt.
answer "stty -g >$WORK/stty.after"
wait_for "Terminated"
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "the terminal is not in the shell's mode"
grep -qx "Заключение: нет, консультация прервана (работа программы завершена)" "$WORK/card.txt" ||
    fail "no interrupted block: $(cat "$WORK/card.txt" 2>&1)"
stop_session

echo "--- the interpreter stopped by Ctrl+Z, then fg"
printf '#!/bin/sh\necho interpreter-reads\nexec cat\n' >"$WORK/reader"
chmod +x "$WORK/reader"
start_job "COMSPEC=$WORK/reader"
answer 2
wait_for "interpreter-reads"
tmx send-keys -t e2e C-z
wait_for "Stopped"
answer "fg"
answer "after-fg"
# Echoed by the terminal, then copied by the interpreter: it reads the terminal again.
continued_twice() { [ "$(screen | grep -c '^after-fg$')" -ge 2 ]; }
wait_until "the interpreter was not continued" continued_twice
tmx send-keys -t e2e C-d
expect_clean_end
shows "ЖЕЛАЮ УСПЕХА !" || fail "the start screen is gone"
