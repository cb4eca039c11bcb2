# The screen in the user's locale: UTF-8 as it is; an 8-bit Cyrillic locale gets its own bytes
# (KOI8-R, and CP1251, which has no box glyphs and gets ASCII look-alikes); no locale, C or
# POSIX, whose encodings have no Cyrillic, gets UTF-8 rather than question marks.
source "$(dirname "$0")/lib.bash"

# rendered_case NAME ENVIRONMENT...: the start screen and the menu through the pane's own
# rendering (UTF-8), then the exit choice.
rendered_case() {
    local name=$1
    shift
    echo "--- $name"
    start_program "$@"
    wait_for "ЖЕЛАЮ УСПЕХА !"
    wait_for "введи ENTER?"
    answer 1
    wait_for "╔═══════════════════════════════════════════════════════════╗"
    wait_for "║  $(menu_item interpreter)"
    wait_for "╚═════════Выбери нужную цифру и введи ENTER?"
    choose exit
    status=$(wait_for_exit)
    [ "$status" = 0 ] || fail "$name: exit status $status"
    expect_terminal_restored
    stop_session
}

rendered_case "UTF-8 locale" -u LC_ALL LANG=C.UTF-8
rendered_case "no locale at all" -u LC_ALL -u LC_CTYPE -u LANG -u LANGUAGE
rendered_case "C locale" -u LC_ALL LANG=C
rendered_case "POSIX locale" LC_ALL=POSIX

# The program's output bytes, as the pane receives them (tmux itself renders only UTF-8).
recorded_case() {
    local name=$1 locale=$2 charset=$3
    shift 3
    echo "--- $name"
    if ! localedef -i ru_RU -f "$charset" "$WORK/locales/$locale" 2>/dev/null; then
        echo "$name: skipped, the locale cannot be generated here (no locales package)"
        return
    fi
    rm -f "$WORK/status" "$WORK/stty.after" "$WORK/go" "$WORK/bytes" "$WORK/waits"
    cat >"$WORK/pane.sh" <<SCRIPT
until [ -e "$WORK/go" ]; do sleep 0.05; done
env -u LC_ALL LOCPATH="$WORK/locales" LANG=$locale TERM=xterm-256color VELDORAN_WAIT_MARK="$WORK/waits" "$VELDORAN"
echo \$? >"$WORK/status"
stty -g >"$WORK/stty.after"
exec sleep 600
SCRIPT
    tmx new-session -d -s e2e -x 80 -y 25 "bash $WORK/pane.sh"
    tmx pipe-pane -o -t e2e "cat >>'$WORK/bytes'"
    touch "$WORK/go"
    settled_since
    mark_settled
    answer 1
    settled_after_mark
    answer "$(menu_choice exit)"
    status=$(wait_for_exit)
    [ "$status" = 0 ] || fail "$name: exit status $status"
    # What tmux copies out of the pane may come a little after the end.
    local text deadline=$((SECONDS + 10))
    for text in "$@"; do
        until grep -qaF -- "$(printf '%s' "$text" | iconv -f UTF-8 -t "$charset")" "$WORK/bytes"; do
            ((SECONDS <= deadline)) || fail "$name: \"$text\" was not sent in $charset"
            sleep 0.05
        done
    done
    ! grep -qaF "ЖЕЛАЮ" "$WORK/bytes" || fail "$name: UTF-8 was sent"
    stop_session
}

mkdir -p "$WORK/locales"
recorded_case "KOI8-R locale" ru_RU.KOI8-R KOI8-R "ЖЕЛАЮ УСПЕХА !" "неврологическую помощь" \
    "╔══" "══╗" "║  $(menu_item interpreter)" "╚═════════Выбери нужную цифру и введи ENTER?" "─────"
recorded_case "CP1251 locale" ru_RU.CP1251 CP1251 "ЖЕЛАЮ УСПЕХА !" "неврологическую помощь" \
    "+==" "==+" "|  $(menu_item interpreter)" "+=========Выбери нужную цифру и введи ENTER?" "-----"

# Outside the screen too: stderr's messages and the protocol on a redirected standard output are
# in the locale's encoding. The keys go ahead of the screens, which tmux cannot read in KOI8-R.
echo "--- KOI8-R locale: messages and the protocol"
if [ ! -d "$WORK/locales/ru_RU.KOI8-R" ]; then
    echo "skipped, the locale cannot be generated here (no locales package)"
    exit 0
fi
koi8r=(-u LC_ALL LOCPATH="$WORK/locales" LANG=ru_RU.KOI8-R)
in_koi8r() { printf '%s' "$1" | iconv -f UTF-8 -t KOI8-R; }
for case in "--protocol $WORK/missing/card.txt|veldoran: не удаётся открыть файл протокола" \
    "|veldoran: программе нужен терминал"; do
    IFS='|' read -r arguments message <<<"$case"
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    env "${koi8r[@]}" "$VELDORAN" $arguments </dev/null >/dev/null 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "$message: status $status"
    grep -qaF -- "$(in_koi8r "$message")" "$WORK/err" || fail "not in KOI8-R: $(iconv -f KOI8-R "$WORK/err")"
done
printf '#!/bin/sh\nexec "%s" --protocol - >"%s"\n' "$VELDORAN" "$WORK/protocol.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program" start_program "${koi8r[@]}"
wait_for "ENTER?"
for key in 1 "$(menu_choice consciousness)" 2 2 1 "" "$(menu_choice exit)"; do answer "$key"; done
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
grep -qaxF -- "$(in_koi8r "Заключение: ЭТО ОГЛУШЕНИЕ")" "$WORK/protocol.txt" ||
    fail "the block is not in KOI8-R: $(iconv -f KOI8-R "$WORK/protocol.txt")"
! grep -qaF "Заключение" "$WORK/protocol.txt" || fail "UTF-8 in the block"
stop_session

# Standard output the terminal itself: the block is written there once the screen is restored,
# in KOI8-R too, as the pane receives it.
echo "--- KOI8-R locale: the protocol on the terminal, at the end"
rm -f "$WORK/bytes"
PROGRAM=$VELDORAN with_arguments --protocol -
start_program "${koi8r[@]}"
tmx pipe-pane -o -t e2e "cat >>'$WORK/bytes'"
wait_for "ENTER?"
for key in 1 "$(menu_choice consciousness)" 2 2 1 "" "$(menu_choice exit)"; do answer "$key"; done
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit status $status"
deadline=$((SECONDS + 10))
until grep -qaF -- "$(in_koi8r "Заключение: ЭТО ОГЛУШЕНИЕ")" "$WORK/bytes"; do
    ((SECONDS <= deadline)) || fail "the block was not sent in KOI8-R"
    sleep 0.05
done
grep -qaF -- "$(in_koi8r "Консультация: ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ")" "$WORK/bytes" ||
    fail "the block's title is not in KOI8-R"
! grep -qaF "Заключение" "$WORK/bytes" || fail "UTF-8 in the block"
stop_session
