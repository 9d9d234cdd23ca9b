#pragma once
// Writing the files that the device services keep in the data folder (shares, captures, the
// notification list). A file written here is either the old one or the whole new one after a crash.
#include <filesystem>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary file beside `file`, flushes it, renames it over `file` and flushes
// the folder. Creates the folder when missing. Throws std::runtime_error naming the file on failure
// (the temporary is removed; the old file, if any, stays).
void writeFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Appends one line (a '\n' is added) and flushes it to disk. Throws std::runtime_error on failure.
void appendLineDurably(const std::filesystem::path& file, std::string_view line);

} // namespace engine
