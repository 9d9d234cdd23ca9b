#include "platform/core/prefs_store.h"

#include "platform/core/durable_file.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;
constexpr const char* kFormatKey = "bugsling-prefs";
constexpr int kFormatVersion = 1;

// JSON has no NaN or infinity; they are written as text so that a stored float always reads back.
json floatToJson(float v) {
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    return v;
}

// Texts are UTF-8 from the game; a stray invalid byte must not make the whole save fail.
std::string jsonText(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A text as dump() writes it. Printable ASCII without quote or backslash (every Base64 save) needs no
// escaping and is copied as it stands; anything else goes through the json writer.
void appendJsonString(std::string& out, const std::string& s) {
    static constexpr auto plain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x7F; ++c)
            t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();
    for (unsigned char c : s) {
        if (!plain[c]) {
            out += jsonText(json(s));
            return;
        }
    }
    out += '"';
    out += s;
    out += '"';
}

// False for a number beyond the float range: that is a broken file, not an infinity (which is written
// as text). Numbers too small for a float become 0 or a denormal, as any float reader rounds them.
bool floatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max())
            return false;
        out = static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::nanf("");
        else if (s == "inf")
            out = INFINITY;
        else if (s == "-inf")
            out = -INFINITY;
        else
            return false;
        return true;
    }
    return false;
}

// Beside the bad file, named after the wall-clock moment it was found (only a file name, never logic).
std::filesystem::path corruptName(const std::filesystem::path& file) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path base = file;
    base += std::string(".corrupt-") + stamp;
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

// A key of a broken file as the log names it: its file holds the save, so the log takes no more of it
// than a short name in plain letters.
std::string keyForLog(const std::string& key) {
    constexpr std::size_t kMost = 40;
    std::string out;
    for (char c : key.substr(0, kMost))
        out += c >= 0x20 && c < 0x7F ? c : '?';
    return "\"" + out + (key.size() > kMost ? "...\"" : "\"");
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    saveAtExit();
}

int PrefsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void PrefsStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    unsaved_.emplace(key);
    dirty_ = true;
}

void PrefsStore::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    unsaved_.emplace(key);
    dirty_ = true;
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    unsaved_.emplace(key);
    dirty_ = true;
}

bool PrefsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    unsaved_.emplace(key);
    dirty_ = true;
}

void PrefsStore::deleteAll() {
    for (const auto& entry : values_)
        unsaved_.insert(entry.first);
    values_.clear();
    dirty_ = true;
}

void PrefsStore::checkWritable() {
    // A broken file that could not be moved aside is the only copy of what it holds.
    if (std::string why; corruptStays_ && !moveCorruptAside(why))
        throw std::runtime_error("the corrupt settings file " + file_->string() +
                                 " could not be moved aside (" + why + "), so it is not written over");
}

void PrefsStore::save() {
    if (writer_) {
        writer_->wait();
        takeWriteAnswer(); // a failed write leaves the store dirty: written here
    }
    if (!dirty_)
        return;
    checkWritable();
    if (file_)
        writeFileDurably(*file_, fileBytes());
    dirty_ = false;
    unsaved_.clear();
}

void PrefsStore::saveInBackground() {
    if (!writer_ && file_)
        writer_ = std::make_unique<BackgroundFileWriter>(*file_);
}

void PrefsStore::waitForWrites() {
    if (writer_)
        writer_->wait();
}

std::optional<std::string> PrefsStore::takeWriteAnswer() {
    const BackgroundFileWriter::Done done = writer_->lastDone();
    // An older write's answer says nothing: the newest holds every value.
    if (done.number != handedOver_ || done.number == answered_)
        return std::nullopt;
    answered_ = done.number;
    if (!done.error) {
        writing_.clear();
        return std::nullopt;
    }
    dirty_ = true;
    unsaved_.merge(writing_);
    writing_.clear();
    return done.error;
}

void PrefsStore::handOver() {
    const std::optional<std::string> failed = takeWriteAnswer();
    if (dirty_) {
        checkWritable();
        handedOver_ = writer_->write(fileBytes());
        writing_.merge(unsaved_);
        unsaved_.clear();
        dirty_ = false;
    }
    if (failed)
        throw std::runtime_error(*failed);
}

bool PrefsStore::saveLogged() {
    try {
        if (writer_)
            handOver();
        else
            save();
    } catch (const std::exception& e) {
        if (!failureLogged_)
            Log::error(std::string("settings could not be saved (trying again until it works): ") + e.what());
        failureLogged_ = true;
        return false;
    }
    // Handed over after a failure: saved again once that write is known written.
    if (failureLogged_ && handedOver_ == answered_) {
        Log::info("settings saved again");
        failureLogged_ = false;
    }
    return !failureLogged_;
}

bool PrefsStore::saveAtExit() {
    try {
        save();
        return true;
    } catch (const std::exception& e) {
        if (!exitFailureLogged_) {
            std::string keys;
            for (const std::string& k : unsaved_)
                keys += (keys.empty() ? "" : ", ") + k;
            Log::error(std::string("settings not saved at exit (") + e.what() + "); changes lost: " + keys);
        }
        exitFailureLogged_ = true;
        return false;
    }
}

void PrefsStore::load() {
    const std::filesystem::path& file = *file_;
    std::error_code ec;
    // A temporary left by a crash before its rename is never trusted: the real file is the last
    // complete save.
    removeDurableTemporaries(file);
    if (!std::filesystem::exists(file, ec))
        return;

    std::string problem;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open");
        std::stringstream buffer;
        buffer << in.rdbuf();
        json doc = json::parse(buffer.str());
        // Compared as a JSON integer: 1.9 or 1e40 is no version, and must not be converted to one.
        if (!doc.is_object() || !doc.contains(kFormatKey) || !doc[kFormatKey].is_number_integer() ||
            doc[kFormatKey] != kFormatVersion)
            throw std::runtime_error("not a settings file of version 1");
        const json& values = doc.at("values");
        if (!values.is_object())
            throw std::runtime_error("\"values\" is not an object");
        for (const auto& [key, entry] : values.items()) {
            if (!entry.is_object() || entry.size() != 1)
                throw std::runtime_error("bad entry for key " + keyForLog(key));
            auto only = entry.begin();
            const std::string& kind = only.key();
            const json& v = only.value();
            if (kind == "int" && v.is_number_integer()) {
                // Numbers past INT64_MAX are held unsigned; read as signed they would wrap.
                const bool inRange =
                    v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                        : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
                if (!inRange)
                    throw std::runtime_error("int out of range for key " + keyForLog(key));
                values_.emplace(key, Value(static_cast<int>(v.get<std::int64_t>())));
            } else if (float f; kind == "float" && floatFromJson(v, f)) {
                values_.emplace(key, Value(f));
            } else if (kind == "float" && v.is_number()) {
                throw std::runtime_error("float out of range for key " + keyForLog(key));
            } else if (kind == "string" && v.is_string()) {
                values_.emplace(key, Value(v.get<std::string>()));
            } else {
                throw std::runtime_error("bad value for key " + keyForLog(key));
            }
        }
        return;
    } catch (const json::parse_error& e) {
        // Its message quotes what it last read, which may be a piece of the save.
        problem = "not JSON: syntax error at byte " + std::to_string(e.byte);
    } catch (const std::exception& e) {
        problem = e.what();
    }

    values_.clear();
    corruptProblem_ = problem;
    std::string why;
    if (!moveCorruptAside(why))
        Log::error("settings file " + file.string() + " is corrupt (" + problem +
                   ") and could not be moved aside (" + why +
                   "); starting with empty settings, which are not saved over it");
}

bool PrefsStore::moveCorruptAside(std::string& why) {
    const std::filesystem::path& file = *file_;
    std::error_code ec;
    const std::filesystem::path kept = corruptName(file);
    std::filesystem::rename(file, kept, ec);
    if (ec == std::errc::no_such_file_or_directory) {
        corruptStays_ = false; // gone meanwhile: nothing left to keep
        return true;
    }
    if (ec) {
        why = ec.message();
        corruptStays_ = true;
        return false;
    }
    corruptStays_ = false;
    Log::error("settings file " + file.string() + " is corrupt (" + corruptProblem_ + "); kept as " +
               kept.filename().string() + ", starting with empty settings");
    return true;
}

std::string PrefsStore::fileBytes() const {
    // The same bytes as json::dump(1, '\t') of {kFormatKey: 1, "values": {key: {kind: value}}}, written
    // directly: the save object is a text of several hundred KB, and dumping it through a json copy
    // with a byte-by-byte UTF-8 check cost more than the write and both flushes together.
    std::string data;
    std::size_t size = 64;
    for (const auto& [key, value] : values_)
        if (const auto* s = std::get_if<std::string>(&value))
            size += key.size() + s->size() + 32;
    data.reserve(size);
    data += "{\n\t\"";
    data += kFormatKey;
    data += "\": ";
    data += std::to_string(kFormatVersion);
    data += ",\n\t\"values\": ";
    if (values_.empty()) {
        data += "{}";
    } else {
        data += "{\n";
        bool first = true;
        for (const auto& [key, value] : values_) {
            if (!first)
                data += ",\n";
            first = false;
            data += "\t\t";
            appendJsonString(data, key);
            data += ": {\n\t\t\t";
            if (const int* i = std::get_if<int>(&value)) {
                data += "\"int\": ";
                data += std::to_string(*i);
            } else if (const float* f = std::get_if<float>(&value)) {
                data += "\"float\": ";
                data += jsonText(floatToJson(*f));
            } else {
                data += "\"string\": ";
                appendJsonString(data, std::get<std::string>(value));
            }
            data += "\n\t\t}";
        }
        data += "\n\t}";
    }
    data += "\n}\n";
    return data;
}

} // namespace engine
