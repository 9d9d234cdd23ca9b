#pragma once
// The system share sheet. On a desktop there is no sheet to hand a share to, so what would be shared
// is written to the log and appended, one JSON line per share, to a file of the data folder, where
// the player finds the text, the link and the picture's path. Nothing goes to the network.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr const char* kSharesFileName = "shares.jsonl";

struct ShareContent {
    std::string text;
    std::string link;
    // The picture to share; none shares the text and the link alone.
    std::optional<std::string> imagePath;
};

class ShareSheet {
public:
    // `file`: where shares are appended; none keeps them in memory only (tests without a data folder).
    explicit ShareSheet(std::optional<std::filesystem::path> file);

    // Logs the share and appends it to the file. A file that cannot be written is logged as an error;
    // the share is still logged and kept in shared().
    void share(const ShareContent& content);

    // Every share of this run, oldest first.
    const std::vector<ShareContent>& shared() const { return shared_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    std::optional<std::filesystem::path> file_;
    std::vector<ShareContent> shared_;
};

} // namespace engine
