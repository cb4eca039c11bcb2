# Every signal that would end the program ends it as SIGTERM does: the terminal restored (its
# mode, the cursor, the last screen), the protocol delivered (the cut consultation's block in the
# file; on standard output the blocks of completed ones), then the signal's own default action.
# A fault restores the terminal first and then takes its default action. A file-size limit's
# signal ends nothing.
source "$(dirname "$0")/lib.bash"


# expect_end SIGNAL: the program ended by SIGNAL with the terminal restored.
expect_end() {
    local status expected=$((128 + $(kill -l "$1")))
    status=$(wait_for_exit)
    [ "$status" = "$expected" ] || fail "SIG$1: exit status $status, expected $expected"
    expect_terminal_restored
}

for signal in TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU IO PWR STKFLT PIPE RTMIN RTMIN+3 RTMAX; do
    echo "--- SIG$signal in mid-consultation"
    rm -f "$WORK/card.txt"
    with_arguments --protocol "$WORK/card.txt"
    start_program
    to_menu
    to_consciousness_question_2 3
    kill "-$signal" "$(program_pid)"
    expect_end "$signal"
    shows "6- Отсутствие двигательной реакции в ответ на боль" || fail "SIG$signal: the last screen is gone"
    grep -qx "Заключение: нет, консультация прервана (работа программы завершена)" "$WORK/card.txt" ||
        fail "SIG$signal: no interrupted block: $(cat "$WORK/card.txt" 2>&1)"
    stop_session
done

for signal in USR1 ALRM; do
    echo "--- SIG$signal after a consultation, the protocol on standard output"
    with_arguments --protocol -
    start_program
    to_menu
    consciousness_coma
    kill "-$signal" "$(program_pid)"
    expect_end "$signal"
    wait_for "Консультация: ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ"
    stop_session
done
VELDORAN=$PROGRAM

for signal in SEGV BUS FPE ILL ABRT TRAP SYS; do
    echo "--- SIG$signal"
    start_program
    to_menu
    kill "-$signal" "$(program_pid)"
    expect_end "$signal"
    shows_menu || fail "SIG$signal: the last screen is gone"
    stop_session
done

echo "--- SIGXFSZ"
start_program
to_menu
kill -XFSZ "$(program_pid)"
leave_from_menu
stop_session

echo "--- SIGSEGV on a terminal whose attributes-off string is padded"
printf 'xterm-padded|xterm with padded attributes,\n\tnpc@, pb#9600, sgr0=\\E(B\\E[m$<100>, use=xterm-256color,\n' \
    >"$WORK/padded.src"
tic -o "$WORK/terminfo" "$WORK/padded.src"
start_program "TERMINFO=$WORK/terminfo" TERM=xterm-padded
to_menu
kill -SEGV "$(program_pid)"
expect_end SEGV
# The whole restore went out: the cursor is on the line below the screen, where it sends it.
[ "$(tmx display-message -p -t e2e '#{cursor_y}')" = 24 ] || fail "the restore was cut short"
