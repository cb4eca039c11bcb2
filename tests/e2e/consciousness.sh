# Menu item 2 from its first question to its verdict and back to the menu.
source "$(dirname "$0")/lib.bash"

start_program
wait_for "введи ENTER?"
answer 1
wait_for "2- Определение степени угнетения сознания"
answer 2
wait_for "4- Отсутствует"
shows "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ" || fail "no header on question 1"
answer 2
wait_for "6- Отсутствие двигательной реакции в ответ на боль"
answer 2
wait_for "5- Отсутствие речи"
answer 1
wait_for "Выход в меню - ENTER?"
shows "║   ЭТО ОГЛУШЕНИЕ     ║" || fail "no verdict in the frame"
shows "3- Отдельные непонятные слов║" || fail "question 3 is not left around the frame"
answer ""
leave_from_menu
