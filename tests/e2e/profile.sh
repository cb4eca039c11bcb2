# The hospitalisation profile from its introduction to its verdict and back to the menu.
source "$(dirname "$0")/lib.bash"

start_program
to_menu
choose profile
wait_for "Для продолжения нажми ENTER?"
shows "(опред. профиля госпитализации)" || fail "no subtitle on the introduction"
answer ""
# One answer per question, each screen recognised by its last option: 30+0+30+0+0+0+1+0 = 61.
for step in "6- Повреждений нет:1" "6- Нарушений дыхания нет:1" "7- Нарушений сознания не было:1" \
    "10- Нет данных об изменених сознания:10" "4- Неизвестно:4" "5- Неизвестно:1" \
    "10- Координационные пробы невозможно:1" "4- Ниже 36 град. С:1"; do
    wait_for "${step%:*}"
    answer "${step##*:}"
done
wait_for "Выход в меню - ENTER?"
shows "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ" ||
    fail "no intensive-care verdict"
shows "(не нейрохирургического профиля)" || fail "no second verdict line"
answer ""
leave_from_menu
