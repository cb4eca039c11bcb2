# While the queued tones play out at the end, a termination signal ends the program at once
# with 128 + its number and a break (Ctrl+C) at once with status 0, the terminal restored; and
# keys typed meanwhile never reach the shell that reads the terminal next.
source "$(dirname "$0")/lib.bash"

# Fifteen chimes pasted (about 20 s of tones, more than the queue holds), then the exit choice.
queue_tones_then_leave() {
    to_menu
    local chimes=""
    for ((i = 0; i < 15; i++)); do chimes+="$(menu_choice again)"$'\r'; done
    tmx send-keys -t e2e -l -- "$chimes"
    answer "$(menu_choice exit)"
}

# The menu has taken the exit choice: the program now waits for the last tones.
at_the_end() {
    wait_for "ENTER? $(menu_choice exit)" 20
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
    shows_menu || fail "$name: the last screen is gone"
    stop_session
done

echo "--- keys typed while the last tones play"
cat >"$WORK/pane.sh" <<SCRIPT
export TERM=xterm-256color VELDORAN_WAIT_MARK="$WORK/waits"
"$VELDORAN"
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
# Whatever is left in the terminal's input would reach the shell now.
read -r -t 1 leftover
printf '%s' "\$leftover" >"$WORK/leftover"
exec sleep 600
SCRIPT
rm -f "$WORK/status" "$WORK/stty.after" "$WORK/leftover" "$WORK/waits"
tmx new-session -d -s e2e -x 80 -y 25 "bash $WORK/pane.sh"
to_menu
mark_settled
choose again
settled_after_mark
# The exit choice and its Enter in one write; once both are read and the wait for them has
# ended, the program is past its last read and plays out its tones.
tmx send-keys -t e2e -l -- "$(menu_choice exit)"$'\r'
took_the_line() { [ "$(keys_unread)" = 0 ] && [ "$(tail -c 1 "$WORK/waits")" = . ]; }
wait_until "the program did not take the exit choice" took_the_line
answer "echo LEAKED"
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
wait_until "the shell's read did not end" test -e "$WORK/leftover"
[ ! -s "$WORK/leftover" ] || fail "keys typed during the last tones reached the shell: $(cat "$WORK/leftover")"
