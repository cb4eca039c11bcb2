# Every signal that would end the program, handled or not, first restores the terminal (its
# mode, the cursor, the last screen) and then takes its default action.
source "$(dirname "$0")/lib.bash"

for signal in USR1 USR2 ALRM VTALRM PROF XCPU XFSZ IO PWR SYS TRAP STKFLT PIPE RTMIN+3; do
    echo "--- SIG$signal"
    start_program
    wait_for "введи ENTER?"
    answer 1
    wait_for "5- Выход в MS DOS"
    kill "-$signal" "$(program_pid)"
    status=$(wait_for_exit)
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, expected $expected"
    expect_terminal_restored
    shows "5- Выход в MS DOS" || fail "SIG$signal: the last screen is gone"
    stop_session
done
