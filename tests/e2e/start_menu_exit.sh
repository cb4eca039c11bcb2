# The start screen, the menu, and choice 6: the program ends at once, its last screen stays and
# the terminal is as it was.
source "$(dirname "$0")/lib.bash"

start_program
wait_for "ЖЕЛАЮ УСПЕХА !"
wait_for "введи ENTER?"
answer 1
leave_from_menu
shows "╚═════════Выбери нужную цифру и введи ENTER? 6" || fail "the menu's last row is gone"
shows "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ" || fail "the menu's title is gone"
