# The terminal going away (the window closed, the connection lost) ends the program, whether the
# kernel sends a hang-up signal or the program only finds its input gone.
source "$(dirname "$0")/lib.bash"

# name | how the program is started in the pane
cases=(
    "controlling terminal closed|"
    "input hung up, no controlling terminal|setsid -w"
)

for case in "${cases[@]}"; do
    IFS='|' read -r name launcher <<<"$case"
    echo "--- $name"
    rm -f "$WORK/pid"
    cat >"$WORK/pane.sh" <<SCRIPT
$launcher bash -c 'echo \$\$ >"$WORK/pid"; exec env TERM=xterm-256color "$VELDORAN"'
exec sleep 600
SCRIPT
    tmx new-session -d -s e2e -x 80 -y 25 "bash $WORK/pane.sh"
    wait_for "введи ENTER?"
    pid=$(program_pid)
    stop_session
    deadline=$((SECONDS + 10))
    while [ -n "$(ps -o stat= -p "$pid" | grep -v Z)" ]; do
        if ((SECONDS > deadline)); then
            ps -o pid,stat,pcpu,cmd -p "$pid" >&2
            kill -KILL "$pid"
            echo "$name: the program is still running after its terminal went away" >&2
            exit 1
        fi
        sleep 0.1
    done
done
