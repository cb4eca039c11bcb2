# The mode the program sets, read from the terminal while it runs: no flow control, no echo, no
# line editing, no signals from keys, Enter as typed, 8-bit characters, each byte at once, output
# not post-processed. At the end the shell's mode is back, even one that would upper-case the
# program's escape sequences (olcuc), which the screen never shows.
source "$(dirname "$0")/lib.bash"

start_program
wait_for "введи ENTER?"
settled_since
read -r -a modes <<<"$(stty -a -F "$(tmx display -p -t e2e '#{pane_tty}')" | tr ';\n' '  ')"
has() {
    local word
    for word in "${modes[@]}"; do [ "$word" = "$1" ] && return 0; done
    return 1
}
for flag in -ixon -echo -echonl -icanon -isig -iexten -icrnl -inlcr -igncr -istrip -parmrk \
    -parenb cs8 -opost; do
    has "$flag" || fail "the program's input mode lacks $flag: ${modes[*]}"
done
grep -q "min = 1 time = 0" <<<"${modes[*]}" || fail "bytes are not read one at a time: ${modes[*]}"
answer 1
leave_from_menu
stop_session

STTY_E2E=olcuc start_program
to_menu
expect_screen menu_first
leave_from_menu
