#pragma once
// What a terminal would show after the bytes a program wrote: a libvterm emulator behind a
// small interface, and the cheapest bytes a change of screen could possibly cost.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bench {

struct ShownCell {
    char32_t ch = U' ';
    std::uint32_t fg = 0;  // 0: the terminal's default; else 1 + palette index, or an RGB tag
    std::uint32_t bg = 0;
    std::uint8_t attributes = 0;
    bool operator==(const ShownCell&) const = default;
};

// What the eye sees: blanks differ only by their background.
bool looks_same(const ShownCell& a, const ShownCell& b);

struct Snapshot {
    int rows = 0;
    int columns = 0;
    std::vector<ShownCell> cells;
    const ShownCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

class ScreenModel {
  public:
    ScreenModel(int rows, int columns);
    ~ScreenModel();
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);
    Snapshot snapshot() const;
    std::string text() const;  // rows joined by newlines, in UTF-8
    bool shows(std::string_view utf8) const { return text().find(utf8) != std::string::npos; }

  private:
    VTerm* terminal_;
    VTermScreen* screen_;
};

// The top-left `rows` x `columns` of both snapshots are the same.
bool same_region(const Snapshot& a, const Snapshot& b, int rows, int columns);

// Bytes a terminal needs at the very least to turn `before` into `after`: each changed cell's
// UTF-8 bytes, one cursor move per run of changed cells, one colour change per colour run.
std::size_t change_lower_bound(const Snapshot& before, const Snapshot& after);

}  // namespace bench
