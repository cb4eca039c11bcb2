# Reading the expected screens of tests/screens from shell scripts.

# screen_text FILE: the 25 rows of the screen's text, without the bars that close each row.
screen_text() {
    sed -n '/^text:/,/^colours:/{/^|/p}' "$1" | sed -E 's/^\|//; s/\|$//'
}
