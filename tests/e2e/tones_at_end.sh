# While the queued tones play out at the end, a termination signal ends the program at once
# with 128 + its number and a break (Ctrl+C) at once with status 0, the terminal restored; and
# keys typed meanwhile never reach the shell that reads the terminal next.
source "$(dirname "$0")/lib.bash"

# Fifteen chimes pasted (about 20 s of tones, more than the queue holds), then choice 6.
queue_tones_then_leave() {
    wait_for "введи ENTER?"
    answer 1
    wait_for "5- Выход в MS DOS"
    local chimes=""
    for ((i = 0; i < 15; i++)); do chimes+="7"$'\r'; done
    tmx send-keys -t e2e -l -- "$chimes"
    answer 6
}

# The menu has taken choice 6: the program now waits for the last tones.
at_the_end() {
    wait_for "ENTER? 6" 20
    sleep 0.5
    [ ! -e "$WORK/status" ] || fail "the program did not wait for its tones"
}

# While the queue is full, a caller waits for room.
queue_full() {
    sleep 1
    [ ! -e "$WORK/status" ] || fail "the program ended too soon"
}

# name | when | how the wait is cut short | exit status
cases=(
    "SIGTERM|at_the_end|kill -TERM|143"
    "SIGHUP|at_the_end|kill -HUP|129"
    "SIGINT|at_the_end|kill -INT|0"
    "Ctrl+C|at_the_end|ctrl_c|0"
    "SIGTERM while the queue is full|queue_full|kill -TERM|143"
)
ctrl_c() { tmx send-keys -t e2e C-c; }

for case in "${cases[@]}"; do
    IFS='|' read -r name moment interrupt expected_status <<<"$case"
    echo "--- $name"
    start_program
    queue_tones_then_leave
    $moment
    if [ "$interrupt" = ctrl_c ]; then ctrl_c; else $interrupt "$(program_pid)"; fi
    status=$(wait_for_exit 4)
    [ "$status" = "$expected_status" ] || fail "$name: exit status $status, expected $expected_status"
    expect_terminal_restored
    shows "5- Выход в MS DOS" || fail "$name: the last screen is gone"
    stop_session
done

echo "--- keys typed while the last tones play"
cat >"$WORK/pane.sh" <<SCRIPT
export TERM=xterm-256color
"$VELDORAN"
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
# Whatever is left in the terminal's input would reach the shell now.
read -r -t 1 leftover
printf '%s' "\$leftover" >"$WORK/leftover"
exec sleep 600
SCRIPT
rm -f "$WORK/status" "$WORK/stty.after" "$WORK/leftover"
tmx new-session -d -s e2e -x 80 -y 25 "bash $WORK/pane.sh"
wait_for "введи ENTER?"
answer 1
wait_for "5- Выход в MS DOS"
answer 7
answer 6
sleep 0.3
answer "echo LEAKED"
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
wait_until "the shell's read did not end" test -e "$WORK/leftover"
[ ! -s "$WORK/leftover" ] || fail "keys typed during the last tones reached the shell: $(cat "$WORK/leftover")"
