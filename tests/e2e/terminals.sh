# The same clean screens on every common terminal type: no padding marks ($<5>) or other stray
# control text, no prompt cut short, and the terminal as it was afterwards; a description that
# asks for a delay of minutes does not stall the program.
source "$(dirname "$0")/lib.bash"

# The screen holds only the program's own text: no padding mark, no escape shown as text.
expect_clean() {
    local shown
    shown=$(screen)
    ! grep -qF '$<' <<<"$shown" || fail "$1: a padding mark is on the screen"
    ! grep -qE '\^\[|\[[0-9;]*[A-Za-z]' <<<"$shown" || fail "$1: control text is on the screen"
}

mapfile -t terms <"$(dirname "$0")/../support/named_terminals.txt"
((${#terms[@]} > 0)) || fail "no terminal types listed"
for term in "${terms[@]}"; do
    echo "--- $term"
    infocmp "$term" >/dev/null 2>&1 || fail "$term: no terminfo entry here (ncurses-base, ncurses-term)"
    start_program TERM="$term"
    wait_for "ЖЕЛАЮ УСПЕХА !"
    wait_for "для выхода в MS DOS-'2'и введи ENTER?"
    expect_clean "$term, start screen"
    answer 1
    wait_for "╚═════════Выбери нужную цифру и введи ENTER?"
    expect_clean "$term, menu"
    choose consciousness
    wait_for "4- Отсутствует"
    tmx send-keys -t e2e -l 12
    tmx send-keys -t e2e BSpace
    wait_for "Выбери нужную цифру и введи ENTER? 1"
    expect_clean "$term, question"
    tmx send-keys -t e2e C-c
    answer ""
    status=$(wait_for_exit)
    [ "$status" = 0 ] || fail "$term: exit status $status"
    expect_terminal_restored
    ! grep -qF '$<' <<<"$(screen)" || fail "$term: a padding mark after the end"
    stop_session
done

echo "--- a description whose clear screen asks for a delay of 100 s"
infocmp -x xterm-256color |
    sed 's/^xterm-256color|[^,]*,/slow-clear|clear with a long delay,/; s/clear=[^,]*,/clear=\\E[H\\E[2J$<99999\/>,/' \
        >"$WORK/slow-clear.src"
tic -x -o "$WORK/terminfo" "$WORK/slow-clear.src"
start_program "TERMINFO=$WORK/terminfo" TERM=slow-clear
to_menu
expect_clean "a long delay, menu"
leave_from_menu
