# With no file descriptor to spare (ulimit -n 4: only the standard three and one more), the
# program still takes termination signals and resizes.
source "$(dirname "$0")/lib.bash"

printf '#!/bin/bash\nexec 3>&-\nulimit -n 4\nexec "$@"\n' >"$WORK/few-descriptors"
chmod +x "$WORK/few-descriptors"

start_program "$WORK/few-descriptors"
to_menu
resize_then_terminate
