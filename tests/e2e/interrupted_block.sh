# A break typed with the last answer of a consultation: the program ends before the verdict is
# drawn, and the protocol holds the block cut off, exactly as the web edition's page delivers
# it for the same keys (tests/web/interrupted-block.test.mjs reads the same expected block).
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8
EXPECTED="$(dirname "$0")/../protocol/interrupted_walk.block"

with_arguments --protocol "$WORK/card.txt"
start_program
to_menu
to_consciousness_question_3
tmx send-keys -t e2e C-c
answer 1
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
# The two time lines and the build's own name stand apart; every line after them is the same.
diff <(tail -n +4 "$EXPECTED") <(tail -n +4 "$WORK/card.txt") >&2 || fail "the block differs"
[ "$(grep -c "^Дата и время: " "$WORK/card.txt")" = 1 ] || fail "$(cat "$WORK/card.txt")"
