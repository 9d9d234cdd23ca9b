#include "platform/services/share_sheet.h"

#include "platform/core/durable_file.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

namespace engine {

ShareSheet::ShareSheet(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

void ShareSheet::share(const ShareContent& content) {
    shared_.push_back(content);
    Log::info("Share: text \"" + content.text + "\", link \"" + content.link + "\", image " +
              (content.imagePath ? "\"" + *content.imagePath + "\"" : std::string("none")));
    if (!file_)
        return;
    nlohmann::json line{{"text", content.text}, {"link", content.link}};
    line["image"] = content.imagePath ? nlohmann::json(*content.imagePath) : nlohmann::json(nullptr);
    try {
        // Texts come from the game, but a bad UTF-8 byte must not cost the share: replace it.
        appendLineDurably(*file_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& e) {
        Log::error(std::string("share: ") + e.what());
    }
}

} // namespace engine
