/*
 * Builds the JSON text that describes a screen to the page. outline_json walks the parts in order
 * and appends to one string, with add_string escaping the texts and kind_name supplying the kinds.
 */
#include "browser/page_outline.hpp"

#include <string_view>

namespace veldoran::page {
namespace {

// The switch has no default, which lets a compiler warn about a kind added to the enum but not
// named here; until then such a kind is sent as "text".
std::string_view kind_name(OutlinePart::Kind kind) {
    switch (kind) {
        case OutlinePart::Kind::title:
            return "title";
        case OutlinePart::Kind::heading:
            return "heading";
        case OutlinePart::Kind::group_heading:
            return "group";
        case OutlinePart::Kind::option:
            return "option";
        case OutlinePart::Kind::verdict:
            return "verdict";
        case OutlinePart::Kind::text:
            break;
    }
    return "text";
}

// A JSON string: quotes, backslashes and control characters escaped, the rest (UTF-8) as is.
void add_string(std::string& json, std::string_view text) {
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // By hand: printf would bring the C library's whole formatting into the page.
            constexpr std::string_view kHex = "0123456789abcdef";
            json += "\\u00";
            json += kHex[static_cast<unsigned char>(c) >> 4];
            json += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            json += c;
        }
    }
    json += '"';
}

}  // namespace

std::string outline_json(const ScreenOutline& outline) {
    std::string json = "{\"parts\":[";
    for (const OutlinePart& part : outline.parts) {
        // The text ends in '[' before the first part and in '}' after each one, so a comma goes
        // only between parts.
        if (json.back() == '}') json += ',';
        json += "{\"kind\":";
        add_string(json, kind_name(part.kind));
        json += ",\"text\":";
        add_string(json, part.text);
        json += ",\"row\":" + std::to_string(part.row) +
                ",\"column\":" + std::to_string(part.column) +
                ",\"option\":" + std::to_string(part.option) + '}';
    }
    json += "],\"prompt\":";
    add_string(json, outline.prompt);
    json += ",\"typed\":";
    add_string(json, outline.typed);
    json += '}';
    return json;
}

}  // namespace veldoran::page
