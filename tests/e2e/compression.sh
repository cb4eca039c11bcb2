# The compression consultation through all 21 questions with the highest-scoring answers: the "no compression"
# verdict, then back to the menu and out.
source "$(dirname "$0")/lib.bash"

headings=(
    "Алкогольное опьянение" "Утрата сознания после травмы" "Светлый промежуток"
    "Состояние сознания" "Нарушение психики" "Нарушение речи" "Реакция зрачков на свет"
    "Содружественные движения глаз" "Ширина зрачков" "Нарушения глотания" "Мышечный тонус"
    "Двигательные рефлекторные нарушения" "Патологические рефлексы" "Парез конечностей"
    "Судорожный синдром" "Цианоз кожи лица и слизистых оболочек" "Нарушение дыхания"
    "Частота дыхания (в 1 минуту)" "Частота пульса (в 1 минуту)" "Нарушения пульса"
    "Температура тела"
)
answers=(2 1 2 1 1 1 1 2 3 2 7 1 4 1 1 2 2 3 4 3 3)

start_program
wait_for "ЖЕЛАЮ УСПЕХА !"
to_menu
choose compression
wait_for "Для работы нажми ENTER?"
answer ""
for i in "${!headings[@]}"; do
    wait_for "${headings[$i]}"
    answer "${answers[$i]}"
done
wait_for "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА"
wait_for "Выход в меню - ENTER?"
shows "╔══════════════════════════════════════════════════════════════════════════╗" ||
    fail "the verdict frame is missing"
answer ""
leave_from_menu
