// The settings file: any file either loads or is set aside as corrupt (the store then starts empty),
// and what loads is written back as a file that loads again and writes the very same bytes.
#include "fuzz_support.h"
#include "platform/core/prefs_store.h"

#include <fstream>
#include <sstream>

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rewrites the file from what the store holds.
void rewrite(engine::PrefsStore& store) {
    const char* key = "fuzz.rewrite";
    const bool had = store.hasKey(key);
    const std::string kept = store.getString(key);
    store.setString(key, "x");
    if (had)
        store.setString(key, kept);
    else
        store.deleteKey(key);
    store.save();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        fuzz::quietLog();
        return fuzz::scratchDir() / "settings";
    }();
    const std::filesystem::path file = folder / engine::kPrefsFileName;
    fuzz::writeFile(file, fuzz::bytesOf(data, size));
    {
        engine::PrefsStore loaded(file);
        if (std::filesystem::exists(file)) {
            rewrite(loaded);
            const std::string written = contents(file);
            engine::PrefsStore again(file);
            FUZZ_CHECK(std::filesystem::exists(file), "a written settings file is refused:\n" + written);
            rewrite(again);
            FUZZ_CHECK(contents(file) == written,
                       "the settings file changed when written again:\n" + written);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
