# The consciousness scale through the real terminal: its header on the questions, the verdict's
# frame drawn over the last question's texts, and back to the menu.
source "$(dirname "$0")/lib.bash"

start_program
to_menu
to_consciousness_question_3
shows "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ" || fail "no header on question 3"
consciousness_verdict 1 "║     ЭТО СОПОР       ║"
shows "3- Отдельные непонятные слов║" || fail "question 3 is not left around the frame"
answer ""
leave_from_menu
