# Without any sound device the menu's chime plays on the silent timeline: the program ends
# normally once the chime is over, and the audio path writes nothing to the terminal.
source "$(dirname "$0")/lib.bash"

# Whatever the program writes to stderr goes to a file, so even a line hidden by a repaint counts.
CAPTURE_STDERR=1 start_program
to_menu
choose again
leave_from_menu
[ ! -s "$WORK/stderr" ] || fail "written to stderr: $(cat "$WORK/stderr")"
shows "╚═════════Выбери нужную цифру и введи ENTER? $(menu_choice exit)" || fail "the menu's last row is gone"
