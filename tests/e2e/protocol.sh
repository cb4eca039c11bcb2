# The protocol through the real binary: the command line before the screen opens, blocks in a
# private file, on standard output after the screen is restored or, redirected, at once; on
# stderr, with no fragment left in the file, when the file is full or past its size limit or the
# pipe's reader is gone; and a consultation cut off by a signal. Also the mended answer field.
source "$(dirname "$0")/lib.bash"

export LC_ALL=C.UTF-8

echo "--- command line"
"$PROGRAM" --help >"$WORK/out" 2>"$WORK/err" || fail "--help: status $?"
grep -q "^Использование: veldoran \[--protocol ФАЙЛ | --protocol -\]" "$WORK/out" || fail "--help: $(cat "$WORK/out")"
[ ! -s "$WORK/err" ] || fail "--help wrote to stderr"
"$PROGRAM" --version >"$WORK/out" || fail "--version: status $?"
grep -qx "veldoran [0-9.]*" "$WORK/out" || fail "--version: $(cat "$WORK/out")"
status=0
"$PROGRAM" --help >/dev/full 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "--help >/dev/full: status $status"
grep -qx "veldoran: справка не выведена: нет места на диске" "$WORK/err" || fail "$(cat "$WORK/err")"
status=0
"$PROGRAM" --version >&- 2>"$WORK/err" || status=$?
[ "$status" = 2 ] || fail "--version >&-: status $status"
grep -qx "veldoran: версия не выведена: стандартный вывод закрыт" "$WORK/err" || fail "$(cat "$WORK/err")"
for wrong in "--verbose" "extra" "--protocol"; do
    status=0
    "$PROGRAM" $wrong >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "$wrong: status $status"
    [ ! -s "$WORK/out" ] || fail "$wrong wrote to stdout"
    grep -q "^Использование:" "$WORK/err" || fail "$wrong: no usage on stderr: $(cat "$WORK/err")"
done
ln -s "$WORK/elsewhere" "$WORK/link"
for target in "$WORK/missing/card.txt" "$WORK/link" "$WORK"; do
    status=0
    "$PROGRAM" --protocol "$target" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "$target: status $status"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "$target: $(cat "$WORK/err")"
    grep -q "не удаётся открыть файл протокола" "$WORK/err" || fail "$target: $(cat "$WORK/err")"
done
[ ! -e "$WORK/elsewhere" ] || fail "the link was followed"

# The consciousness scale with answers 2 and 4, then Enter alone on question 3: a sopor, and the
# 4 must not stand behind the prompt of question 3.
consciousness_sopor() {
    to_menu
    to_consciousness_question_3
    shows "Выбери нужную цифру и введи ENTER? 4" && fail "question 3 shows the answer to question 2"
    consciousness_verdict "" "ЭТО СОПОР"
    answer ""
}

# lost_sopor_block PATTERN: a sopor whose block cannot be written ends the program with status 3,
# the block on stderr and a line matching PATTERN saying so.
lost_sopor_block() {
    CAPTURE_STDERR=1 start_program
    consciousness_sopor
    choose exit
    status=$(wait_for_exit)
    [ "$status" = 3 ] || fail "exit status $status, expected 3"
    grep -qx "Заключение: ЭТО СОПОР" "$WORK/stderr" || fail "the lost block is not on stderr: $(cat "$WORK/stderr")"
    grep -q "$1" "$WORK/stderr" || fail "$(cat "$WORK/stderr")"
    stop_session
}

echo "--- a file"
with_arguments --protocol "$WORK/card.txt"
start_program
consciousness_sopor
choose compression
wait_for "Для работы нажми ENTER?"
answer ""
wait_for "4- Тяжелой степени"
answer 0
leave_from_menu
[ "$(stat -c %a "$WORK/card.txt")" = 600 ] || fail "mode $(stat -c %a "$WORK/card.txt")"
grep -qx "Консультация: ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
grep -qx "2. Двигательная активность: введено «4», выбор 4 «Патологические тонические сгибательные движ. на болевое раздраж.», баллы 3" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
grep -qx "3. Словесные ответы: введено «», выбор 0 (засчитан как 1) «Сохранность ориентировки;быстрые правильные ответы», баллы 5" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
grep -qx "Итог: сумма 11; полоса 9-12" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
grep -qx "Заключение: ЭТО СОПОР" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
grep -qx "Заключение: нет, консультация прервана (выход в меню по ответу «0»)" "$WORK/card.txt" || fail "$(cat "$WORK/card.txt")"
[ "$(grep -c "^Дата и время: " "$WORK/card.txt")" = 2 ] || fail "not two blocks"
[ "$(grep -c "^$" "$WORK/card.txt")" = 2 ] || fail "blocks not each followed by one blank line"
stop_session

echo "--- standard output, after the screen is restored"
with_arguments --protocol -
start_program
consciousness_sopor
leave_from_menu
wait_for "Заключение: ЭТО СОПОР"
stop_session

echo "--- a full disk"
with_arguments --protocol /dev/full
lost_sopor_block "^veldoran: в файл протокола «/dev/full» не записано блоков: 1 (нет места на диске)"

echo "--- a termination signal in mid-consultation"
with_arguments --protocol "$WORK/cut.txt"
start_program
to_menu
to_consciousness_question_2 3
kill -TERM "$(program_pid)"
status=$(wait_for_exit)
[ "$status" = 143 ] || fail "exit status $status, expected 143"
grep -qx "1. ОТКРЫВАНИЕ ГЛАЗ: введено «3», выбор 3 «В ответ на болевое раздражение», баллы 2" "$WORK/cut.txt" || fail "$(cat "$WORK/cut.txt")"
grep -qx "Заключение: нет, консультация прервана (работа программы завершена)" "$WORK/cut.txt" || fail "$(cat "$WORK/cut.txt")"
stop_session

# Both time lines against the system clock at the same moment, in zones with minutes and with
# seconds in their offsets. Standard output to a file, standard input from nowhere: the screen
# and the keys are on the controlling terminal, and the block is in the file as soon as the
# verdict shows.
printf '#!/bin/sh\nexec "%s" --protocol - </dev/null >"%s"\n' "$PROGRAM" "$WORK/redirected.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program"
# expect_time_line LABEL ZONE DATE_FORMAT: the block's line LABEL is the zone's time of one
# second between $before and $after, its offset as DATE_FORMAT writes it.
expect_time_line() {
    local label=$1 zone=$2 format=$3 line matched=0 moment
    line=$(grep "^$label: " "$WORK/redirected.txt")
    for ((moment = before; moment <= after; moment++)); do
        [ "$line" = "$(TZ=$zone date -d "@$moment" "+$label: %d.%m.%Y %H:%M:%S $format")" ] && matched=1
    done
    [ "$matched" = 1 ] || fail "$line is not the time in $zone between $(date -d "@$before") and $(date -d "@$after")"
}
for zone in "NPT-5:45 %:z" "LMT-0:20:30 %::z"; do
    read -r zone format <<<"$zone"
    echo "--- standard output redirected: the screen on the controlling terminal, TZ=$zone"
    rm -f "$WORK/redirected.txt"
    before=$(date +%s)
    start_program TZ="$zone"
    consciousness_sopor
    wait_for_menu
    grep -qx "Заключение: ЭТО СОПОР" "$WORK/redirected.txt" || fail "the block waits for the end: $(cat "$WORK/redirected.txt")"
    choose exit
    status=$(wait_for_exit)
    after=$(date +%s)
    [ "$status" = 0 ] || fail "exit status $status"
    expect_terminal_restored
    [ "$(grep -c "^Дата и время: " "$WORK/redirected.txt")" = 1 ] || fail "$(cat "$WORK/redirected.txt")"
    expect_time_line "Дата и время" "$zone" "$format"
    expect_time_line "Дата и время окончания" "$zone" "$format"
    stop_session
done

echo "--- standard output to a pipe nobody reads any more"
printf '#!/bin/bash\n"%s" --protocol - | true\nexit "${PIPESTATUS[0]}"\n' "$PROGRAM" >"$WORK/program"
lost_sopor_block "^veldoran: на стандартный вывод не записано блоков: 1 (из канала больше никто не читает); они выведены выше$"

echo "--- no controlling terminal"
for case in "-|программе нужен терминал: " \
    "/dev/tty|не удаётся открыть файл протокола «/dev/tty»: у программы нет управляющего терминала"; do
    IFS='|' read -r target message <<<"$case"
    status=0
    setsid -w "$PROGRAM" --protocol "$target" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "--protocol $target: status $status"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "--protocol $target: $(cat "$WORK/err")"
    grep -qF "veldoran: $message" "$WORK/err" || fail "--protocol $target: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "--protocol $target wrote to stdout"
done

# A file that a block no longer fits in whole: `ulimit -f 2` (2048 bytes) with 1900 bytes in it.
# The write past the limit fails (SIGXFSZ ignored, as the shell hands it over), and the file is
# cut back to the size it had, with no fragment for the next block to run on from.
echo "--- a block past the file size limit"
head -c 1899 /dev/zero | tr '\0' 'x' >"$WORK/limited.txt"
echo >>"$WORK/limited.txt"
cp "$WORK/limited.txt" "$WORK/limited.before"
printf '#!/bin/bash\ntrap "" XFSZ\nulimit -f 2\nexec "%s" --protocol "%s"\n' "$PROGRAM" "$WORK/limited.txt" >"$WORK/program"
chmod +x "$WORK/program"
VELDORAN="$WORK/program" CAPTURE_STDERR=1 start_program
consciousness_sopor
choose exit
status=$(wait_for_exit)
[ "$status" = 3 ] || fail "exit status $status, expected 3"
cmp -s "$WORK/limited.before" "$WORK/limited.txt" || fail "the file was not cut back: $(tail -c 300 "$WORK/limited.txt")"
grep -qx "Заключение: ЭТО СОПОР" "$WORK/stderr" || fail "the lost block is not on stderr: $(cat "$WORK/stderr")"
grep -q "не записано блоков: 1 (файл превысил допустимый размер)" "$WORK/stderr" || fail "$(cat "$WORK/stderr")"
stop_session
