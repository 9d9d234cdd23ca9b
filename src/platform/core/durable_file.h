#pragma once
// Writing the files the engine keeps in the data folder (settings, shares, captures, the notification
// list). A file written here is either the old one or the whole new one after a crash.
#include <filesystem>
#include <string_view>

namespace engine {

// The temporary a durable write of `file` goes through (`file` + ".tmp"). One left by a crash before
// its rename is an unfinished write: a reader ignores or removes it.
std::filesystem::path durableTemporaryFor(const std::filesystem::path& file);

// Writes `bytes` to durableTemporaryFor(file), flushes it, renames it over `file` and flushes
// the folder. Creates the folder when missing. Throws std::runtime_error naming the file on failure
// (the temporary is removed; the old file, if any, stays).
void writeFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Appends one line (a '\n' is added) and flushes it to disk. Throws std::runtime_error on failure.
void appendLineDurably(const std::filesystem::path& file, std::string_view line);

} // namespace engine
