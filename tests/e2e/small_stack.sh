# Under a small stack limit (ulimit -s 128, which other terminal programs run under) the program
# opens its screen, goes through a consultation, writes its protocol and ends cleanly.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/bash\nulimit -s 128\nexec "%s" --protocol "%s"\n' "$VELDORAN" "$WORK/card.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program"

CAPTURE_STDERR=1 start_program
to_menu
consciousness_coma
leave_from_menu
grep -q "^Заключение: ЭТО .*КОМА" "$WORK/card.txt" || fail "no whole block in the protocol: $(cat "$WORK/card.txt")"
