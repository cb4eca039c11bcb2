# Under a small stack limit (ulimit -s 128, which other terminal programs run under) the program
# opens its screen, goes through a consultation, writes its protocol and ends cleanly.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/bash\nulimit -s 128\nexec "$@"\n' >"$WORK/small-stack"
chmod +x "$WORK/small-stack"
with_arguments --protocol "$WORK/card.txt"

CAPTURE_STDERR=1 start_program "$WORK/small-stack"
to_menu
consciousness_coma
leave_from_menu
grep -qx "Заключение: ЭТО КОМА" "$WORK/card.txt" || fail "no whole block in the protocol: $(cat "$WORK/card.txt")"
