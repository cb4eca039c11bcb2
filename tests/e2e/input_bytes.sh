# Input a terminal may send that is not a key the program reads: each byte that is no
# character, each Alt+key, mouse report and title string is one ignored key, and the key after
# it counts.
source "$(dirname "$0")/lib.bash"

start_program
to_menu

echo "--- Alt+digit, mouse reports, a title string"
mark_settled
tmx send-keys -t e2e -l 12
tmx send-keys -t e2e M-1
tmx send-keys -t e2e -H 1b 5b 3c 30 3b 31 30 3b 35 4d    # SGR mouse: Esc [ < 0 ; 10 ; 5 M
tmx send-keys -t e2e -H 1b 5b 4d 20 21 21                # X10 mouse: Esc [ M blank ! !
tmx send-keys -t e2e -H 1b 5d 30 3b 74 69 74 6c 65 07    # title: Esc ] 0 ; title BEL
settled_after_mark
grep -qE 'ENTER\? 12[ ═╝]*$' <<<"$(screen)" || fail "an ignored sequence changed the answer"

echo "--- bytes that are no character"
mark_settled
tmx send-keys -t e2e -H ff
tmx send-keys -t e2e -l 3
tmx send-keys -t e2e -H c3
tmx send-keys -t e2e -l 4
settled_after_mark
grep -qE 'ENTER\? 1234[ ═╝]*$' <<<"$(screen)" || fail "an invalid byte swallowed the key after it"
mark_settled
tmx send-keys -t e2e Escape
settled_after_mark  # an Esc followed at once by a digit would be Alt+digit
tmx send-keys -t e2e -l "$(menu_choice exit)"
tmx send-keys -t e2e -H ff 0d    # the exit choice, an invalid byte, Enter: the program ends
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
expect_terminal_restored
shows "Выбери нужную цифру и введи ENTER? $(menu_choice exit)" || fail "the last screen is gone"
