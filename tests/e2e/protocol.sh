# The protocol through the real binary: the command line before the screen opens, blocks in a
# private file, on standard output after the screen is restored, on stderr when the file is
# full, and a consultation cut off by a signal. Also the mended answer field on the way.
source "$(dirname "$0")/lib.bash"

PROGRAM=$VELDORAN
export LC_ALL=C.UTF-8

echo "--- command line"
"$PROGRAM" --help >"$WORK/out" 2>"$WORK/err" || fail "--help: status $?"
grep -q "^Использование: veldoran \[--protocol ФАЙЛ | --protocol -\]" "$WORK/out" || fail "--help: $(cat "$WORK/out")"
[ ! -s "$WORK/err" ] || fail "--help wrote to stderr"
"$PROGRAM" --version >"$WORK/out" || fail "--version: status $?"
grep -qx "veldoran [0-9.]*" "$WORK/out" || fail "--version: $(cat "$WORK/out")"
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

# with_arguments ARGUMENT...: the binary that start_program runs gets these arguments.
with_arguments() {
    printf '#!/bin/sh\nexec "%s" %s\n' "$PROGRAM" "${*@Q}" >"$WORK/program"
    chmod +x "$WORK/program"
    VELDORAN="$WORK/program"
}

# Menu item 2 with answers 2 and 4, then Enter alone on question 3: a sopor, and the 4 must not
# stand behind the prompt of question 3.
consciousness_sopor() {
    wait_for "введи ENTER?"
    answer 1
    wait_for "2- Определение степени угнетения сознания"
    answer 2
    wait_for "4- Отсутствует"
    answer 2
    wait_for "6- Отсутствие двигательной реакции в ответ на боль"
    answer 4
    wait_for "5- Отсутствие речи"
    shows "Выбери нужную цифру и введи ENTER? 4" && fail "question 3 shows the answer to question 2"
    answer ""
    wait_for "Выход в меню - ENTER?"
    shows "ЭТО СОПОР" || fail "no sopor"
    answer ""
}

echo "--- a file"
with_arguments --protocol "$WORK/card.txt"
start_program
consciousness_sopor
wait_for "3- Диагностика сдавления головного мозга"
answer 3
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
CAPTURE_STDERR=1 start_program
consciousness_sopor
wait_for "5- Выход в MS DOS"
answer 6
status=$(wait_for_exit)
[ "$status" = 3 ] || fail "exit status $status, expected 3"
grep -qx "Заключение: ЭТО СОПОР" "$WORK/stderr" || fail "the lost block is not on stderr: $(cat "$WORK/stderr")"
grep -q "^veldoran: в файл протокола «/dev/full» не записано блоков: 1 (нет места на диске)" "$WORK/stderr" || fail "$(cat "$WORK/stderr")"
stop_session

echo "--- a termination signal in mid-consultation"
with_arguments --protocol "$WORK/cut.txt"
start_program
wait_for "введи ENTER?"
answer 1
wait_for "2- Определение степени угнетения сознания"
answer 2
wait_for "4- Отсутствует"
answer 3
wait_for "6- Отсутствие двигательной реакции в ответ на боль"
kill -TERM "$(program_pid)"
status=$(wait_for_exit)
[ "$status" = 143 ] || fail "exit status $status, expected 143"
grep -qx "1. ОТКРЫВАНИЕ ГЛАЗ: введено «3», выбор 3 «В ответ на болевое раздражение», баллы 2" "$WORK/cut.txt" || fail "$(cat "$WORK/cut.txt")"
grep -qx "Заключение: нет, консультация прервана (работа программы завершена)" "$WORK/cut.txt" || fail "$(cat "$WORK/cut.txt")"
