#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace data {
struct DataContext;

// A packed table that cannot be read. The message names the table, the line and what is wrong.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a packed table; TableError when there is none or it cannot be read.
std::string LoadTable(const DataContext& ctx, const std::string& path);
} // namespace data

// A packed text table: the first line names the columns, every later line is a row. Cells are split
// at every separator (no quoting; empty cells count). A line ends at a line feed, a carriage return
// or both; a final line break gives no extra line. Nothing is skipped, so a blank line is a row of one
// empty cell.
class TextTable {
public:
    struct Row {
        std::size_t line; // 1-based line number in the table text
        std::vector<std::string_view> cells;
    };

    // Splits `text`, which must outlive the table. Throws data::TableError for an empty table or a
    // row with fewer cells than the first line.
    static TextTable Parse(std::string_view text, char separator, std::string_view name);

    const std::string& name() const { return name_; }
    const std::vector<std::string_view>& columns() const { return columns_; }
    const std::vector<Row>& rows() const { return rows_; }

    // The index of a column by name (the last one of that name), or -1.
    int columnIndex(std::string_view column) const;

    // "Data/TAKRO_MASTER, line 7: <what>".
    [[noreturn]] void fail(std::size_t line, std::string_view what) const;

private:
    std::string name_;
    std::vector<std::string_view> columns_;
    std::vector<Row> rows_;
};

} // namespace game
