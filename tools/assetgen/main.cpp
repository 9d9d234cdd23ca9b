// bugsling_assetgen: writes the generated sounds and bug pictures into the build's generated folder.
//   bugsling_assetgen --out DIR [--table Data/TAKRO_MASTER.csv] [--pictures DIR]
// The bug pictures are SVG, written to --pictures (default: --out) for the picture baker. A file whose
// text is the same as before is left untouched, so that only what changed is baked again.
//   bugsling_assetgen --ads DIR      house advert pictures; run by hand, the output is kept in assets/Ads
#include "ads.h"
#include "bugs.h"
#include "sounds.h"
#include "table.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    if (std::ifstream old(file, std::ios::binary); old) {
        const std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (was == text)
            return;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
}

int writeBugs(const fs::path& out, const fs::path& table) {
    std::set<fs::path> written;
    auto write = [&](const fs::path& file, const std::string& text) {
        writeText(file, text);
        written.insert(file);
    };
    int bugs = 0;
    for (const auto& row : assetgen::readBugTable(table)) {
        if (!assetgen::isPlainName(row.image)) {
            std::cerr << "assetgen: skipping image name \"" << row.image << "\"\n";
            continue;
        }
        const auto look = assetgen::lookFor(row.image, row.rarity, row.englishName);
        write(out / "cAmin" / (row.image + "_001.svg"), assetgen::bugFrame(look, 1));
        write(out / "cAmin" / (row.image + "_002.svg"), assetgen::bugFrame(look, 2));
        write(out / "cFace" / (row.image + ".svg"), assetgen::bugFace(look));
        ++bugs;
    }
    // These folders belong to the generator alone: a bug taken out of the table leaves no picture
    // behind that would hide a missing one.
    for (const char* folder : {"cAmin", "cFace"}) {
        std::error_code ec;
        std::vector<fs::path> stale;
        for (const auto& e : fs::directory_iterator(out / folder, ec))
            if (!written.count(e.path()))
                stale.push_back(e.path());
        for (const auto& p : stale)
            fs::remove_all(p, ec);
    }
    return bugs;
}

int usage() {
    std::cerr << "usage: bugsling_assetgen --out DIR [--table FILE] [--pictures DIR] | --ads DIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    fs::path out, table, ads, pictures;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--table")
            table = argv[i + 1];
        else if (a == "--ads")
            ads = argv[i + 1];
        else if (a == "--pictures")
            pictures = argv[i + 1];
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
            bugs = writeBugs(pictures.empty() ? out : pictures, table);
        std::cout << "assetgen: sounds and " << bugs << " bugs written to " << out.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
