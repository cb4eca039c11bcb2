# Where the screen cannot be shown, the program says why in one Russian line on stderr, exits
# with status 2, draws nothing and leaves the terminal alone.
source "$(dirname "$0")/lib.bash"

# A description tic accepts whose cup prints its numbers as strings: tiparm would take each for
# an address.
infocmp -x xterm-256color |
    sed 's/^xterm-256color|[^,]*,/strings-in-cup|cup with string parameters,/; s/cup=[^,]*,/cup=\\E[%p1%s;%p2%sH,/' \
        >"$WORK/strings-in-cup.src"
tic -x -o "$WORK/terminfo" "$WORK/strings-in-cup.src"
grep -qF 'cup=\E[%p1%s;%p2%sH' <(infocmp -x -A "$WORK/terminfo" strings-in-cup) ||
    fail "the hostile description was not compiled as meant"
# Only the standard three and the protocol file's own (4), and its reader (5).
printf '#!/bin/bash\nlimit=$1\nshift\nexec 3>&-\nulimit -n "$limit"\nexec "$@"\n' >"$WORK/limited"
chmod +x "$WORK/limited"

term_message="этот терминал (TERM) не может показать экран программы"
descriptor_message="не хватает файловых дескрипторов (ulimit -n)"
# name | redirections, environment or wrapper of the program | its arguments | what the line says
cases=(
    "stdin not a terminal|</dev/null||терминал"
    "stdout not a terminal|>\"\$WORK/stdout\"||терминал"
    "dumb terminal|TERM=dumb||$term_message"
    "unknown terminal|TERM=no-such-terminal||$term_message"
    "no TERM at all|-u TERM||$term_message"
    "string parameters in cup|TERMINFO=$WORK/terminfo TERM=strings-in-cup||$term_message"
    "four descriptors and a protocol file|$WORK/limited 4|--protocol $WORK/card.txt|$descriptor_message"
    "five descriptors and a protocol file|$WORK/limited 5|--protocol $WORK/card.txt|$descriptor_message"
)

for case in "${cases[@]}"; do
    IFS='|' read -r name setting arguments message <<<"$case"
    echo "--- $name"
    redirection="" environment="TERM=xterm-256color"
    case $setting in
        [\<\>]*) redirection=$setting ;;
        *) environment=$setting ;;
    esac
    rm -f "$WORK/status" "$WORK/stdout" "$WORK/stty.after" "$WORK/card.txt"
    cat >"$WORK/pane.sh" <<SCRIPT
stty -g >"$WORK/stty.before"
env $environment "$VELDORAN" $arguments 2>"$WORK/stderr" $redirection
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
exec sleep 600
SCRIPT
    tmx new-session -d -s e2e -x 80 -y 25 "WORK=$WORK bash $WORK/pane.sh"
    status=$(wait_for_exit)
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
    [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "$name: stderr is not one line: $(cat "$WORK/stderr")"
    grep -qF "$message" "$WORK/stderr" || fail "$name: the message is not the Russian one: $(cat "$WORK/stderr")"
    [ ! -s "$WORK/stdout" ] || fail "$name: something was written to stdout"
    [ -z "$(screen | tr -d ' \n')" ] || fail "$name: something was drawn"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "$name: the terminal mode changed"
    [ ! -s "$WORK/card.txt" ] || fail "$name: something was written to the protocol file"
    stop_session
done
