# Bursts of everything a keyboard and a terminal can send (printable and control characters,
# function and cursor keys as escape sequences, Cyrillic in UTF-8, stray bytes 128..255) typed
# at every kind of prompt: after each burst Esc leaves an empty answer, the program goes on as
# answered, and it ends cleanly.
source "$(dirname "$0")/lib.bash"

named_keys=(Left Right Up Down Home End PPage NPage IC DC Tab BTab BSpace F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12)
# Control bytes except Ctrl+C (the break), line feed and carriage return (Enter).
control_bytes=(01 02 04 05 06 07 08 09 0b 0c 0e 0f 10 11 12 14 15 16 17 18 19 1a 1c 1d 1e 1f 7f)
sequences=("1b 5b 41" "1b 4f 50" "1b 5b 31 3b 35 43" "1b 5b 32 30 30 7e" "1b 5b" "1b 4f" "1b 5b 4d 20 21 21")
cyrillic=("Жёлтый" "абв" "Я" "ЭТО ОГЛУШЕНИЕ")

# Once the program has done all it had to, the terminal emulator may still be reading what it
# drew (a whole repaint after Ctrl+L or Ctrl+Z comes in pieces): what the screen must show is
# waited for, never read once.
screen_matches() { grep -qE -- "$1" <<<"$(screen)"; }

# The burst is drawn in this shell, never in a command substitution: bash seeds a subshell's
# RANDOM afresh, and the bursts would differ from run to run whatever seed was set.
# hex_bytes COUNT: sets `bytes` to COUNT stray bytes 128..255 in hex.
hex_bytes() {
    local i byte
    bytes=()
    for ((i = 0; i < $1; i++)); do
        printf -v byte %02x $((128 + RANDOM % 128))
        bytes+=("$byte")
    done
}

# printable: sets `text` to one to six printable characters.
printable() {
    local length=$((1 + RANDOM % 6)) i code character
    text=""
    for ((i = 0; i < length; i++)); do
        printf -v code '%02x' $((32 + RANDOM % 95))
        printf -v character '%b' "\\x$code"
        text+=$character
    done
}

burst() {
    local i sequence="" bytes text
    for ((i = 0; i < 15; i++)); do
        case $((RANDOM % 6)) in
            0)
                printable
                # After an unfinished Esc O, an M would make the keypad's Enter, which a burst
                # leaves out like the other Enters.
                while [ "$sequence" = "1b 4f" ] && [ "${text:0:1}" = M ]; do printable; done
                tmx send-keys -t e2e -l -- "$text"
                ;;
            1) tmx send-keys -t e2e "${named_keys[RANDOM % ${#named_keys[@]}]}" ;;
            2)
                hex_bytes $((1 + RANDOM % 3))
                tmx send-keys -t e2e -H "${bytes[@]}"
                ;;
            3) tmx send-keys -t e2e -l -- "${cyrillic[RANDOM % ${#cyrillic[@]}]}" ;;
            4) tmx send-keys -t e2e -H "${control_bytes[RANDOM % ${#control_bytes[@]}]}" ;;
            5)
                sequence=${sequences[RANDOM % ${#sequences[@]}]}
                # shellcheck disable=SC2086
                tmx send-keys -t e2e -H $sequence
                continue
                ;;
        esac
        sequence=""
    done
}

# A burst, then Esc, which must leave the answer field empty, then the answer and Enter.
# With "keypad" as its second argument the answer is typed on the numeric keypad.
answer_after_burst() {
    mark_settled
    burst
    settled_after_mark
    mark_settled
    tmx send-keys -t e2e Escape
    # The answer must not follow the Esc at once, or the two read as Alt+digit, which is ignored;
    # the field may already have been empty, so its look does not say the Esc has been read.
    settled_after_mark
    wait_until "Esc did not empty the answer field after a burst" screen_matches 'ENTER\? *[═╝]*$'
    if [ "${2-}" = keypad ]; then
        tmx send-keys -t e2e "KP$1" KPEnter
    else
        answer "$1"
    fi
}

start_program
wait_for "введи ENTER?"

# Keys of other terminal types and modes, unknown to terminfo, type nothing; the Left arrow of
# the normal cursor mode erases like the Left arrow.
mark_settled
tmx send-keys -t e2e -l 12
for sequence in "1b 5b 41" "1b 5b 48" "1b 5b 46" "1b 5b 31 31 7e" "1b 5b 31 3b 35 43" "1b 4f 50"; do
    # shellcheck disable=SC2086
    tmx send-keys -t e2e -H $sequence
done
settled_after_mark
wait_until "an unknown key sequence typed into the line" screen_matches 'ENTER\? 12 *$'
mark_settled
tmx send-keys -t e2e -H 1b 5b 44
settled_after_mark
wait_until "the normal-mode Left arrow did not erase" screen_matches 'ENTER\? 1 *$'
tmx send-keys -t e2e BSpace

RANDOM=7919
answer_after_burst 3
wait_for "ЖЕЛАЮ УСПЕХА !"
answer_after_burst 1
wait_for_menu
for round in 1 2 3; do
    echo "--- round $round"
    RANDOM=$((round * 104729))
    answer_after_burst "$(menu_choice again)" keypad
    wait_for_menu
    answer_after_burst "$(menu_choice consciousness)" keypad
    wait_for "4- Отсутствует"
    answer_after_burst 2
    wait_for "6- Отсутствие двигательной реакции в ответ на боль"
    answer_after_burst 2
    wait_for "5- Отсутствие речи"
    answer_after_burst 1
    wait_for "Выход в меню - ENTER?"
    wait_until "the verdict is not the one answered" shows "ЭТО ОГЛУШЕНИЕ"
    answer_after_burst ""
    wait_for_menu
done
answer_after_burst "$(menu_choice exit)"
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
