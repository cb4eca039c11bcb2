# The start screen, the menu, and the exit choice: the program ends at once, its last screen stays and
# the terminal is as it was.
source "$(dirname "$0")/lib.bash"

start_program
wait_for "ЖЕЛАЮ УСПЕХА !"
to_menu
leave_from_menu
shows "╚═════════Выбери нужную цифру и введи ENTER? $(menu_choice exit)" || fail "the menu's last row is gone"
shows "$MENU_TITLE" || fail "the menu's title is gone"
