# The start screen, the menu, and choice 6: the program ends at once, its last screen stays and
# the terminal is as it was.
source "$(dirname "$0")/lib.bash"

start_program
wait_for "ЖЕЛАЮ УСПЕХА !"
wait_for "введи ENTER?"
answer 1
wait_for "5- Выход в MS DOS"
answer 6
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
shows "╚═════════Выбери нужную цифру и введи ENTER? 6" || fail "the menu's last row is gone"
shows "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ" || fail "the menu's title is gone"
