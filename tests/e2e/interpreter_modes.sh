# What the command interpreter leaves on (the alternate screen, mouse reports, the keypad's
# application mode) is switched off before the program repaints: the menu comes back on the
# normal screen, and stays there after the end.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/sh\nprintf "\\033[?1049h\\033[?1000h\\033[?1h\\033="\ntouch "%s/ran"\n' "$WORK" \
    >"$WORK/interpreter"
chmod +x "$WORK/interpreter"
start_program "COMSPEC=$WORK/interpreter"
to_menu
choose interpreter
wait_until "the interpreter did not run" test -e "$WORK/ran"
wait_for_menu
modes=$(tmx display-message -p -t e2e '#{alternate_on} #{mouse_any_flag} #{keypad_cursor_flag} #{keypad_flag}')
[ "$modes" = "0 0 0 0" ] || fail "modes left on (alternate screen, mouse, cursor keys, keypad): $modes"
leave_from_menu
shows_menu || fail "the last screen is gone"
