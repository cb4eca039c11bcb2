# The screen painted whole again when the terminal may show text the program did not draw:
# Ctrl+L at any prompt (what is typed stays typed), and the screen after a protocol block went to
# a standard output that is not the terminal (`--protocol - | tee`, which echoes the block onto
# the same terminal).
source "$(dirname "$0")/lib.bash"

pane_tty() { tmx display -p -t e2e '#{pane_tty}'; }

echo "--- Ctrl+L repaints a garbled screen"
start_program
to_menu
choose consciousness
wait_for "4- Отсутствует"
tmx send-keys -t e2e -l 3
wait_for "Выбери нужную цифру и введи ENTER? 3"
settled_since
screen | sed -E 's/ +$//' >"$WORK/before"
# Another writer on the same terminal: text over the grid, colours changed, the grid scrolled.
printf '\033[7;20H\033[41mnot the program\033[0m\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nend' >"$(pane_tty)"
wait_until "the screen was not garbled" bash -c '! cmp -s <(tmux -L "$0" capture-pane -p -t e2e) "$1"' \
    "$SOCKET" "$WORK/before"
mark_settled
tmx send-keys -t e2e C-l
settled_after_mark
wait_until "Ctrl+L did not paint the screen as it was" shows_text "$WORK/before"
answer ""
wait_for "6- Отсутствие двигательной реакции в ответ на боль"
stop_session

echo "--- the screen after a block that tee echoes"
printf '#!/bin/bash\n"%s" --protocol - | tee "%s"\nexit "${PIPESTATUS[0]}"\n' "$PROGRAM" "$WORK/card.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program"
start_program
to_menu
to_consciousness_question_3
consciousness_verdict 5 "ЭТО КОМА"
# tee writes to the terminal before the file: once the file has the block, so has the terminal.
wait_until "tee did not get the block" grep -qx "Заключение: ЭТО КОМА" "$WORK/card.txt"
answer ""
wait_for_menu
settled_since
expect_screen menu_first
leave_from_menu
