# With no file descriptor to spare (ulimit -n 4: only the standard three and one more), the
# program still takes termination signals and resizes.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/bash\nexec 3>&-\nulimit -n 4\nexec "$@"\n' >"$WORK/few-descriptors"
chmod +x "$WORK/few-descriptors"

start_program "$WORK/few-descriptors"
to_menu
tmx resize-window -t e2e -x 70 -y 20
wait_for "Окно терминала слишком мало."
tmx resize-window -t e2e -x 80 -y 25
wait_for_menu
kill -TERM "$(program_pid)"
status=$(wait_for_exit)
[ "$status" = 143 ] || fail "exit status $status, expected 143"
expect_terminal_restored
