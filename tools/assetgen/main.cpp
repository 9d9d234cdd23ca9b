// bugsling_assetgen: writes the generated sounds and bug pictures into the build's generated folder.
//   bugsling_assetgen --out DIR [--table Data/TAKRO_MASTER.csv]
//   bugsling_assetgen --ads DIR      house advert pictures; run by hand, the output is kept in assets/Ads
#include "ads.h"
#include "bugs.h"
#include "sounds.h"
#include "table.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
}

int writeBugs(const fs::path& out, const fs::path& table) {
    // These folders belong to the generator alone: start them afresh so that a bug taken out of the
    // table leaves no picture behind that would hide a missing one.
    fs::remove_all(out / "cAmin");
    fs::remove_all(out / "cFace");
    int written = 0;
    for (const auto& row : assetgen::readBugTable(table)) {
        if (!assetgen::isPlainName(row.image)) {
            std::cerr << "assetgen: skipping image name \"" << row.image << "\"\n";
            continue;
        }
        const auto look = assetgen::lookFor(row.image, row.rarity, row.englishName);
        writeText(out / "cAmin" / (row.image + "_001.svg"), assetgen::bugFrame(look, 1));
        writeText(out / "cAmin" / (row.image + "_002.svg"), assetgen::bugFrame(look, 2));
        writeText(out / "cFace" / (row.image + ".svg"), assetgen::bugFace(look));
        ++written;
    }
    return written;
}

int usage() {
    std::cerr << "usage: bugsling_assetgen --out DIR [--table FILE] | --ads DIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    fs::path out, table, ads;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--table")
            table = argv[i + 1];
        else if (a == "--ads")
            ads = argv[i + 1];
        else
            return usage();
    }
    if (out.empty() && ads.empty())
        return usage();
    try {
        if (!ads.empty()) {
            assetgen::writeAds(ads);
            return 0;
        }
        assetgen::writeSounds(out);
        int bugs = 0;
        if (!table.empty() && fs::exists(table))
            bugs = writeBugs(out, table);
        std::cout << "assetgen: sounds and " << bugs << " bugs written to " << out.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
