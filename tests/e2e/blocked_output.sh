# tests/e2e/: the real binary in tmux; the menu and the ways to it through menu.bash and lib.bash.
# Output that cannot go out (the terminal's output stopped, as a frozen window or a stalled
# connection leaves it) does not keep the program from ending: a termination or a hang-up ends
# it while it waits to write its first screen, with its status and the terminal mode restored.
source "$(dirname "$0")/lib.bash"

# output_flow 0|1: stops or restarts the pane terminal's output, as its far end would.
output_flow() {
    perl -e 'use Fcntl; sysopen(my $t, $ARGV[0], O_RDWR | O_NOCTTY) or die "$ARGV[0]: $!";
             ioctl($t, 0x540A, $ARGV[1] + 0) or die "TCXONC: $!"' \
        "$(tmx display -p -t e2e '#{pane_tty}')" "$1"
}

# asleep PID: whether the process PID sleeps (as in a wait to write).
asleep() { [ "$(awk '{print $3}' "/proc/$1/stat")" = S ]; }
# started_and_asleep PID: whether PID is the program by now, and asleep.
started_and_asleep() { [ "$(readlink "/proc/$1/exe")" = "$VELDORAN" ] && asleep "$1"; }
# took_its_keys_and_sleeps PID: whether the program PID has read every key typed, and sleeps.
took_its_keys_and_sleeps() { [ "$(keys_unread)" = 0 ] && asleep "$1"; }

for signal in TERM HUP; do
    echo "--- SIG$signal while the output is stopped"
    rm -f "$WORK/go" "$WORK/pid" "$WORK/stty.before" "$WORK/stty.after"
    cat >"$WORK/pane.sh" <<SCRIPT
exec 2>"$WORK/shell.stderr"
stty -g >"$WORK/stty.before"
until [ -e "$WORK/go" ]; do sleep 0.05; done
bash -c 'echo \$\$ >"$WORK/pid"; export TERM=xterm-256color; exec "$VELDORAN"'
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
exec sleep 600
SCRIPT
    tmx new-session -d -s e2e -x 80 -y 25 "bash $WORK/pane.sh"
    wait_until "the pane did not start" test -s "$WORK/stty.before"
    output_flow 0
    touch "$WORK/go"
    pid=$(program_pid)
    # Started and asleep: the first screen is waiting to go out.
    wait_until "the program did not start" started_and_asleep "$pid"
    shows "введи ENTER?" && fail "the output was not stopped"
    kill "-$signal" "$pid"
    deadline=$((SECONDS + 10))
    until [ -s "$WORK/status" ]; do
        if ((SECONDS > deadline)); then
            output_flow 1
            kill -KILL "$pid"
            fail "SIG$signal did not end the program while its output was stopped"
        fi
        sleep 0.05
    done
    output_flow 1
    status=$(wait_for_exit)
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, expected $expected"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "SIG$signal: terminal mode not restored"
    stop_session
done

echo "--- SIGTERM while the screen at the end waits to be written"
start_program
to_menu
tmx send-keys -t e2e -l "$(menu_choice exit)"
wait_for "ENTER? $(menu_choice exit)"
settled_since
output_flow 0
answer ""
pid=$(program_pid)
wait_until "the program did not take its last keys" took_its_keys_and_sleeps "$pid"
kill -TERM "$pid"
deadline=$((SECONDS + 10))
until [ -s "$WORK/status" ]; do
    if ((SECONDS > deadline)); then
        output_flow 1
        fail "SIGTERM did not end the program while its last screen waited"
    fi
    sleep 0.05
done
output_flow 1
status=$(wait_for_exit)
[ "$status" = 143 ] || fail "exit status $status, expected 143: the termination was lost"
