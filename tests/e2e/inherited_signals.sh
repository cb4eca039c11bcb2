# Started with the signals it handles blocked (as a service manager or a nohup-like wrapper may
# leave them), the program still sees a resize and ends by SIGTERM; the command interpreter it
# starts gets the mask the program was started with.
source "$(dirname "$0")/lib.bash"

cat >"$WORK/blocked" <<'SCRIPT'
#!/usr/bin/python3
import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGWINCH, signal.SIGINT,
                                          signal.SIGHUP, signal.SIGCHLD, signal.SIGUSR1})
with open(sys.argv[1], "w") as out:
    out.write([line for line in open("/proc/self/status") if line.startswith("SigBlk:")][0])
os.execv(sys.argv[2], sys.argv[2:])
SCRIPT
printf '#!/bin/sh\nexec grep "^SigBlk:" /proc/self/status >"%s"\n' "$WORK/interpreter.mask" >"$WORK/interpreter"
chmod +x "$WORK/blocked" "$WORK/interpreter"

start_program "COMSPEC=$WORK/interpreter" "$WORK/blocked" "$WORK/program.mask"
to_menu
choose interpreter
wait_until "the interpreter did not run" test -s "$WORK/interpreter.mask"
cmp -s "$WORK/program.mask" "$WORK/interpreter.mask" ||
    fail "the interpreter's mask $(cat "$WORK/interpreter.mask") is not the inherited $(cat "$WORK/program.mask")"
wait_for_menu
resize_then_terminate
