# Where the screen cannot be shown, the program says so in one Russian line on stderr, exits with
# status 2, draws nothing and leaves the terminal alone.
source "$(dirname "$0")/lib.bash"

# name | redirections and environment of the program
cases=(
    "stdin not a terminal|</dev/null"
    "stdout not a terminal|>\"\$WORK/stdout\""
    "dumb terminal|TERM=dumb"
    "unknown terminal|TERM=no-such-terminal"
    "no TERM at all|-u TERM"
)

for case in "${cases[@]}"; do
    IFS='|' read -r name setting <<<"$case"
    echo "--- $name"
    redirection="" environment="TERM=xterm-256color"
    case $setting in
        [\<\>]*) redirection=$setting ;;
        *) environment=$setting ;;
    esac
    rm -f "$WORK/status" "$WORK/stdout" "$WORK/stty.after"
    cat >"$WORK/pane.sh" <<SCRIPT
stty -g >"$WORK/stty.before"
env $environment "$VELDORAN" 2>"$WORK/stderr" $redirection
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
exec sleep 600
SCRIPT
    tmx new-session -d -s e2e -x 80 -y 25 "WORK=$WORK bash $WORK/pane.sh"
    status=$(wait_for_exit)
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "$name: stderr is not one line: $(cat "$WORK/stderr")"
    grep -q "терминал" "$WORK/stderr" || fail "$name: the message is not the Russian one: $(cat "$WORK/stderr")"
    [ ! -s "$WORK/stdout" ] || fail "$name: something was written to stdout"
    [ -z "$(screen | tr -d ' \n')" ] || fail "$name: something was drawn"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "$name: the terminal mode changed"
    stop_session
done
