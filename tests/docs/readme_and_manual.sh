# What README.md and the manual pages say of the menu and of the tested terminals, against the
# program's own menu screen and the list the tests run on: a new consultation or terminal type
# that the documents do not follow fails here, naming the line to change.
set -euo pipefail
here=$(dirname "$0")
root="$here/../.."
fail() {
    echo "$*" >&2
    exit 1
}
source "$here/../e2e/menu.bash"

echo "--- README.md: the main menu as the program draws it"
# The screen's rows from the title to the frame's bottom line, indented as a code block.
drawn=$(screen_text "$MENU_SCREEN_FILE" | sed -n '2,/╚/p' | sed -E 's/^/    /; s/ +$//')
shown=$(sed -n '/^## The main menu$/,/^## /p' "$root/README.md" | sed '1d;$d' | sed '/./,$!d' |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
diff <(echo "$drawn") <(echo "$shown") >&2 || fail "README.md's main menu differs from tests/screens/menu_first.screen"

echo "--- the manual pages: the menu's choices"
count=$((${#MENU_ITEMS[@]} - 1))
russian=(ноль одной двумя тремя четырьмя пятью шестью семью)
english=(no one two three four five six seven)
interpreter=$(menu_choice interpreter) exit_choice=$(menu_choice exit) again=$(menu_choice again)
expect_in() {
    local page=$1
    shift
    local text
    for text in "$@"; do
        grep -qF -- "$text" "$root/man/$page" || fail "man/$page does not say \"$text\""
    done
}
expect_in ru/veldoran.1.in "с ${russian[count]} консультациями" "пункт $interpreter меню" \
    "ответ $exit_choice в меню" "вне 1\\(en$again" "Ответ $again рисует меню заново"
expect_in en/veldoran.1.in "offers ${english[count]} consultations" "menu item $interpreter" \
    "answer $exit_choice in the menu" "outside 1\\(en$again" "Answer $again draws the menu again"

echo "--- README.md: the terminal types tested"
mapfile -t tested <"$here/../support/named_terminals.txt"
named=$(sed -n '/^The terminal types the program is tested on/,/^$/p' "$root/README.md" |
    sed 's/Any other.*//' | grep -o '`[^`]*`' | tr -d '`')
diff <(printf '%s\n' "${tested[@]}") <(echo "$named") >&2 ||
    fail "README.md's terminal types differ from tests/support/named_terminals.txt"
