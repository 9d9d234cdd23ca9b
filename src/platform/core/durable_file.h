#pragma once
// Writing the files the engine keeps in the data folder (settings, shares, captures, the notification
// list). A file written here is either the old one or the whole new one after a crash.
#include <filesystem>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary of its own beside `file` (`file` + ".tmp-" and six random letters,
// so that two writers of one file never write into each other's), flushes it, renames it over `file`
// and flushes the folder. Creates the folder when missing. Throws std::runtime_error naming the file
// on failure (the temporary is removed; the old file, if any, stays).
void writeFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Whether `name` is the file name of a temporary of a durable write of `file` (also the plain
// `file` + ".tmp" of earlier versions). One left by a crash before its rename is an unfinished write.
bool isDurableTemporaryOf(const std::filesystem::path& file, std::string_view name);
// Removes every such temporary beside `file`: call it only while no other write of `file` can run.
void removeDurableTemporaries(const std::filesystem::path& file);

// Appends one line (a '\n' is added) and flushes it to disk. Throws std::runtime_error on failure.
void appendLineDurably(const std::filesystem::path& file, std::string_view line);

} // namespace engine
