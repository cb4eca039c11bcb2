# The main menu as the program draws it, read from its expected screen so that a new
# consultation changes nothing here: its items in order, the last the way out through the
# command interpreter; the choice after that ends the program, the next draws the menu again.
# Tests reach, use and leave the menu only through these and the helpers of lib.bash.
source "$(dirname "${BASH_SOURCE[0]}")/screen_file.bash"
MENU_SCREEN_FILE="$(dirname "${BASH_SOURCE[0]}")/../screens/menu_first.screen"
mapfile -t MENU_ITEMS < <(screen_text "$MENU_SCREEN_FILE" |
    grep -oE '║  [0-9]+- [^║]*' | sed -E 's/^║  [0-9]+- //; s/ +$//')
((${#MENU_ITEMS[@]} > 1)) || { echo "no menu items in $MENU_SCREEN_FILE" >&2; exit 1; }
MENU_TITLE=$(screen_text "$MENU_SCREEN_FILE" | sed -n 2p | sed -E 's/^─*//; s/─*$//')

# menu_choice WHAT: the number that chooses WHAT at the menu: a consultation (profile,
# consciousness, compression, stroke: found by words of its item), interpreter, exit or again.
menu_choice() {
    local interpreter=${#MENU_ITEMS[@]} index
    local -A words=([profile]="профиля госпитализации" [consciousness]="угнетения сознания"
        [compression]="сдавления головного мозга" [stroke]="мозгового инсульта")
    case $1 in
        interpreter) echo "$interpreter" ;;
        exit) echo $((interpreter + 1)) ;;
        again) echo $((interpreter + 2)) ;;
        *)
            [ -n "${words[$1]-}" ] || fail "menu_choice: no consultation called $1"
            for index in "${!MENU_ITEMS[@]}"; do
                [[ ${MENU_ITEMS[index]} == *"${words[$1]}"* ]] && echo $((index + 1)) && return
            done
            fail "menu_choice: no menu item for $1"
            ;;
    esac
}

# menu_item WHAT: the item's line as the menu shows it, "N- text" (WHAT as for menu_choice).
menu_item() {
    local choice
    choice=$(menu_choice "$1")
    echo "$choice- ${MENU_ITEMS[choice - 1]}"
}
