#include "data/TextTable.h"

#include "data/data_context.h"

#include <cstdio>

namespace game {

std::string data::LoadTable(const DataContext& ctx, const std::string& path) {
    std::optional<std::string> text;
    try {
        if (ctx.loadText)
            text = ctx.loadText(path);
    } catch (const std::exception& e) {
        throw TableError(path + ": the table cannot be read (" + e.what() + ")");
    }
    if (!text)
        throw TableError(path + ": the table is missing");
    return std::move(*text);
}

namespace {

std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// A byte below 0x20 other than tab, line feed and carriage return (the last two end lines and never
// reach a cell). XML 1.0 cannot hold them, not even as character references, and a NUL would cut the
// text short at the next save: such a table is refused instead of stored in a form that changes.
std::size_t controlByteAt(std::string_view line) {
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto c = static_cast<unsigned char>(line[k]);
        if (c < 0x20 && c != '\t')
            return k;
    }
    return std::string_view::npos;
}

} // namespace

TextTable TextTable::Parse(std::string_view text, char separator, std::string_view name) {
    TextTable t;
    t.name_ = std::string(name);
    // Tables saved by editors may start with a byte-order mark; it is not part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            pos = end + 1;
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
                ++pos;
        }
        ++lineNo;
        if (const std::size_t at = controlByteAt(line); at != std::string_view::npos) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(line[at]));
            t.fail(lineNo, std::string("the control byte ") + code + " in cell " +
                               std::to_string(split(line.substr(0, at), separator).size()));
        }
        if (lineNo == 1) {
            t.columns_ = split(line, separator);
            continue;
        }
        Row row{lineNo, split(line, separator)};
        if (row.cells.size() < t.columns_.size())
            t.fail(lineNo, std::to_string(row.cells.size()) + (row.cells.size() == 1 ? " cell" : " cells") +
                               " where the first line names " + std::to_string(t.columns_.size()) +
                               " columns");
        t.rows_.push_back(std::move(row));
    }
    if (lineNo == 0)
        t.fail(1, "the table is empty (no line naming the columns)");
    return t;
}

int TextTable::columnIndex(std::string_view column) const {
    for (std::size_t k = columns_.size(); k-- > 0;)
        if (columns_[k] == column)
            return static_cast<int>(k);
    return -1;
}

void TextTable::fail(std::size_t line, std::string_view what) const {
    throw data::TableError(name_ + ", line " + std::to_string(line) + ": " + std::string(what));
}

} // namespace game
