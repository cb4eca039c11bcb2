# Resizing the terminal: below 80 x 24 a notice replaces the screen, keys typed unseen behind it
# are dropped, and back at size the grid is redrawn exactly; 80 x 24 is enough while row 25 is
# blank; a larger terminal shows the border colour around the grid; a storm of resizes while
# typing leaves the screen whole.
source "$(dirname "$0")/lib.bash"

pane_size() { stty -F "$(tmx display -p -t e2e '#{pane_tty}')" size; }

# resize COLUMNS ROWS: to a new size (tmux may apply it a little later), once the program waits
# for a key; returns once it has acted on the change and waits again.
resize() {
    settled_since
    local before deadline=$((SECONDS + 10))
    before=$(waits)
    tmx resize-window -t e2e -x "$1" -y "$2"
    until [ "$(pane_size)" = "$2 $1" ]; do
        ((SECONDS <= deadline)) || fail "the pane did not become $1 x $2"
        sleep 0.05
    done
    settled_since "$before"
}

# The first 80 characters of each line (cut counts bytes).
grid_columns() { LC_ALL=C.UTF-8 sed -E 's/^(.{80}).*/\1/'; }

# The grid with its colours, row by row; every row captured on its own, so that each line
# carries its colours in full.
coloured_grid() {
    local row
    for ((row = 0; row < 25; row++)); do
        tmx capture-pane -p -e -N -S "$row" -E "$row" -t e2e
    done
}

expect_grid_as_before() {
    settled_since
    screen | sed -n 1,25p | grid_columns | diff "$WORK/grid" - >&2 || fail "$1: the grid's text differs"
    coloured_grid | diff "$WORK/coloured" - >/dev/null || fail "$1: the grid's colours differ"
}

# tmux's own terminal type: it has no background-colour erase, so every border cell is sent
# as a coloured blank, which capture-pane shows.
start_program TERM=tmux-256color
to_menu
choose consciousness
wait_for "1- Спонтанное открывание"
settled_since
screen | grid_columns >"$WORK/grid"
coloured_grid >"$WORK/coloured"

echo "--- smaller than the grid"
tmx send-keys -t e2e -l 3
wait_for "ENTER? 3"
resize 70 20
wait_for "Окно терминала слишком мало."
wait_for "Увеличьте его до 80 столбцов и 24 строк."
settled_since
before=$(waits)
tmx send-keys -t e2e -l 12
tmx send-keys -t e2e BSpace Enter
settled_since "$before"
shows "ENTER?" && fail "the grid is drawn into a terminal too small for it"
resize 80 25
shows "ENTER? 3" || fail "keys typed behind the notice were acted on"
tmx send-keys -t e2e BSpace
expect_grid_as_before "grown back"

echo "--- 80 x 24"
resize 80 24
screen | grid_columns | diff <(head -n 24 "$WORK/grid") - >&2 || fail "rows 1 to 24 differ at 80 x 24"
resize 80 25
expect_grid_as_before "grown back from 80 x 24"

echo "--- larger than the grid"
resize 100 30
screen | sed -n 1,25p | grid_columns | diff "$WORK/grid" - >&2 || fail "the grid moved in a larger terminal"
blue_blanks() { grep -qE $'^(\e\\[[0-9;]*m)*\e\\[44m {'"$1"'}$'; }
for ((row = 25; row < 30; row++)); do
    blue_blanks 100 <<<"$(tmx capture-pane -p -e -N -S "$row" -E "$row" -t e2e)" ||
        fail "row $((row + 1)) below the grid is not in the border colour"
done
for ((row = 0; row < 25; row++)); do
    line=$(tmx capture-pane -p -e -N -S "$row" -E "$row" -t e2e)
    [[ $line =~ (\[[0-9\;]*m)\ {20}$ && ! ${line: -40} =~ 49m|\[m ]] ||
        fail "row $((row + 1)) right of the grid is not in the border colour"
done

echo "--- a storm of resizes while typing"
RANDOM=1187
for ((i = 0; i < 40; i++)); do
    tmx resize-window -t e2e -x $((40 + RANDOM % 81)) -y $((10 + RANDOM % 31))
    tmx send-keys -t e2e -l "$((RANDOM % 10))"
    ((i % 3 != 0)) || tmx send-keys -t e2e BSpace
done
resize 81 25
resize 80 25
# Keys typed while the notice shows are dropped: the Esc waits for the grid to be back.
wait_for "Выбери нужную цифру и введи ENTER?"
before=$(waits)
tmx send-keys -t e2e Escape
settled_since "$before"
expect_grid_as_before "after the storm"

tmx send-keys -t e2e C-c
answer 1
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
stop_session

echo "--- started in a terminal too small"
ROWS_E2E=23 start_program
wait_for "Окно терминала слишком мало."
resize 80 24
wait_for "введи ENTER?"
shows "ЖЕЛАЮ УСПЕХА !" || fail "the start screen is not drawn once the terminal is large enough"
answer 1
choose consciousness
for choice in 2 2 1; do
    settled_since
    answer $choice
done
wait_for "Выход в меню - ENTER?"
shows "ЭТО ОГЛУШЕНИЕ" || fail "the verdict at 80 x 24 is not the one answered"
answer ""
choose exit
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
shows "Выбери нужную цифру и введи ENTER? $(menu_choice exit)" || fail "the last screen at 80 x 24 is gone"
stop_session

echo "--- a window too large to matter"
start_program
to_menu
# The size set on the terminal itself: tmux keeps its own idea of the pane's size.
for size in "65535 65535" "25 80"; do
    settled_since
    before=$(waits)
    read -r rows columns <<<"$size"
    stty -F "$(tmx display -p -t e2e '#{pane_tty}')" rows "$rows" cols "$columns"
    settled_since "$before"
done
wait_for_menu
leave_from_menu
