// The message table (tab-separated, "Data/MSG_MASTER"): whatever the file holds, every message asked
// for in every language answers a text (a broken table is logged, never thrown out of Msg).
#include "framework/Base.h"
#include "fuzz_support.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"

#include <string>
#include <vector>

namespace {

// The first cell of each of the first lines: the ids a table of this text would hold.
std::vector<std::string> idsIn(std::string_view text) {
    std::vector<std::string> ids{"SCORE", ""};
    std::size_t pos = 0;
    while (pos < text.size() && ids.size() < 18) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        ids.emplace_back(line.substr(0, line.find('\t')));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fuzz::gameEngine();
    const std::string_view text = fuzz::bytesOf(data, size);
    fuzz::writeFile(fuzz::scratchDir() / "Data" / "MSG_MASTER.tsv", text);
    eng.resources().clearCache();
    const std::vector<std::string> ids = idsIn(text);
    fuzz::resetGameState(); // the table is read again on the first message
    for (const char* language : {"ja", "en", "ko"}) {
        eng.device().setLanguage(language);
        for (const std::string& id : ids)
            (void)game::Base::Msg(id, "default");
    }
    return 0;
}
