// Checks the game's content: the generated clips and bug pictures, the message table, the font
// descriptions and the house adverts. A broken asset here shows up in the game as silence, an empty
// card or a message id on screen, so these run with the ordinary tests.
#include "support/app_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Defined first because kAssets is built from it, and namespace-scope objects in one source file
// are initialised in the order they are defined.
const fs::path kSource = BUGSLING_SOURCE_DIR;
const fs::path kAssets = kSource / "assets";
const fs::path kGenerated = BUGSLING_GENERATED_DIR;

// A file that cannot be opened gives an empty string, not an error; readWav and
// hasBakedBugPictures then refuse it as too short.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Ends a line at CR, LF or the pair CR LF. "a\r\n\r\nb\n" gives "a", "" and "b": a blank line in
// the middle is kept, but the final line break adds no empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.push_back(cur);
            cur.clear();
            // Steps over the LF of a pair; otherwise each CR LF would also produce an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += text[i];
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Keeps empty cells, so n separators give n + 1 cells: "8,h,,2" gives four with the third empty,
// and an empty string gives one empty cell. Quotes have no special meaning here.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct Wav {
    int rate = 0, channels = 0, bits = 0, format = 0;
    std::vector<std::int16_t> samples;
    // Counts samples, not frames, so this is the playing time of a mono clip: 11025 samples at
    // 22050 give 0.5. A rate of 0 gives 0 instead of a division by zero.
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Reads a little-endian number: the bytes 22 56 (hex) give 0x5622, which is 22050. The cast
// through unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits.
// The caller must make sure that at + bytes stays inside the string.
std::uint32_t le(const std::string& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])) << (8 * i);
    return v;
}

// Walks the RIFF chunks; an empty result means the file is not a WAV the game can play.
std::optional<Wav> readWav(const fs::path& p) {
    const std::string d = readFile(p);
    // The file starts with "RIFF", a four-byte size and "WAVE". The size is not looked at; the
    // chunk walk goes by the real length of the file.
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wav w;
    bool haveFmt = false, haveData = false;
    // `at` stands on a chunk header, four bytes of id and four of length. The condition keeps both
    // reads below inside the data.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::string id = d.substr(at, 4);
        const std::size_t len = le(d, at + 4, 4);
        // A chunk that claims more bytes than are left means a cut-off file.
        if (at + 8 + len > d.size())
            return std::nullopt;
        // Offsets count from the chunk header, so the fields start at 8: format, channels, rate,
        // and the bits per sample 14 bytes into the body. Chunks of other kinds are passed over.
        if (id == "fmt " && len >= 16) {
            w.format = static_cast<int>(le(d, at + 8, 2));
            w.channels = static_cast<int>(le(d, at + 10, 2));
            w.rate = static_cast<int>(le(d, at + 12, 4));
            w.bits = static_cast<int>(le(d, at + 22, 2));
            haveFmt = true;
        } else if (id == "data") {
            // Bytes are copied as they lie, which gives the right values on a little-endian
            // machine. An odd last byte is dropped.
            w.samples.resize(len / 2);
            std::memcpy(w.samples.data(), d.data() + at + 8, w.samples.size() * 2);
            haveData = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a chunk of 5 bytes
        // moves the position by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    // Both chunks are required, in whatever order they came.
    if (!haveFmt || !haveData)
        return std::nullopt;
    return w;
}

// Widens each sample to int before abs, so that -32768 gives 32768, which 16 bits could not hold.
// No samples give 0.
int peak(const Wav& w) {
    int m = 0;
    for (auto s : w.samples)
        m = std::max(m, std::abs(static_cast<int>(s)));
    return m;
}

// An SVG that the game's sprite loader can take: well-formed, an <svg> root with the expected view box.
::testing::AssertionResult isSvgOfSize(const fs::path& p, const std::string& viewBox) {
    // Asked first so that the message tells a missing picture from one that does not parse.
    if (!fs::exists(p))
        return ::testing::AssertionFailure() << p << " is missing";
    pugi::xml_document doc;
    const auto r = doc.load_file(p.c_str());
    if (!r)
        return ::testing::AssertionFailure() << p << ": " << r.description();
    const auto root = doc.document_element();
    if (std::string(root.name()) != "svg")
        return ::testing::AssertionFailure() << p << ": root is " << root.name();
    // pugixml gives an empty string for an absent attribute, so a picture without a viewBox fails
    // here too.
    if (root.attribute("viewBox").value() != viewBox) {
        return ::testing::AssertionFailure()
               << p << ": viewBox \"" << root.attribute("viewBox").value() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// "Images/kwg301.png" becomes "kwg301.png" and then "kwg301". The folder part goes first, so a dot
// in a folder's name does no harm; the name then ends at its first dot, not its last.
std::string stemOf(std::string cell) {
    if (auto slash = cell.rfind('/'); slash != std::string::npos)
        cell = cell.substr(slash + 1);
    if (auto dot = cell.find('.'); dot != std::string::npos)
        cell = cell.substr(0, dot);
    return cell;
}

::testing::AssertionResult hasBugPictures(const fs::path& dir, const std::string& stem) {
    // Each bug has two frames in cAmin and one face in cFace. The first picture that fails decides
    // the result, so the message names that file.
    for (const auto& p : {dir / "cAmin" / (stem + "_001.svg"), dir / "cAmin" / (stem + "_002.svg"),
                          dir / "cFace" / (stem + ".svg")}) {
        if (auto r = isSvgOfSize(p, "0 0 256 256"); !r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

// Hands back the result of runProgram; the tests count 0 as success.
int runGenerator(const std::vector<std::string>& args) {
    std::vector<std::string> all{BUGSLING_ASSETGEN};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::runProgram(std::move(all));
}

class TempDir {
public:
    TempDir() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // the folders made within one process.
        path_ = fs::temp_directory_path() /
                ("bugsling_assetgen_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        // Process ids come round again, so a folder left by a run that was stopped may already
        // have this name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With the error code, a failed removal is ignored instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

} // namespace

TEST(GeneratedSounds, EveryClipIsShortMonoPcmAndDistinct) {
    struct Clip {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Clip clips[] = {
        {"pichu", 0.05, 0.5},    {"bu", 0.1, 1.0},        {"fue", 0.3, 2.0},     {"coin2", 0.1, 1.0},
        {"kyrin", 0.3, 2.0},     {"hit", 0.05, 1.0},      {"monyu", 0.1, 1.0},   {"ono", 0.1, 1.5},
        {"kyurururu", 0.2, 1.5}, {"com/doko", 0.05, 1.0}, {"com/ite", 0.1, 1.0}, {"com/gameover", 1.0, 4.0},
        {"com/lvlup", 0.5, 3.0},
    };
    std::map<std::string, std::string> seen; // sample data -> clip name
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        const auto file = kGenerated / "Audio" / (std::string(c.name) + ".wav");
        const auto w = readWav(file);
        ASSERT_TRUE(w.has_value()) << file;
        // Format tag 1 is plain PCM.
        EXPECT_EQ(w->format, 1);
        EXPECT_EQ(w->channels, 1);
        EXPECT_EQ(w->rate, 22050);
        EXPECT_EQ(w->bits, 16);
        EXPECT_GE(w->seconds(), c.minSeconds);
        EXPECT_LE(w->seconds(), c.maxSeconds);
        // A quarter of the 16-bit full scale, which is 32767.
        EXPECT_GT(peak(*w), 8000) << "too quiet to hear";
        const std::string data(reinterpret_cast<const char*>(w->samples.data()), w->samples.size() * 2);
        // The whole sample data is the key, so only clips equal sample for sample collide. On a
        // collision emplace leaves the map alone and returns the earlier entry, whose name goes
        // into the message.
        const auto [it, fresh] = seen.emplace(data, c.name);
        EXPECT_TRUE(fresh) << "same sound as " << it->second;
    }
}

TEST(GeneratedSounds, MusicLoopsLastLongEnoughAndJoinWithoutAClick) {
    for (const char* name : {"bgm/menu", "bgm/battle"}) {
        SCOPED_TRACE(name);
        const auto w = readWav(kGenerated / "Audio" / (std::string(name) + ".wav"));
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(w->channels, 1);
        EXPECT_EQ(w->rate, 22050);
        EXPECT_GE(w->seconds(), 10.0);
        EXPECT_LE(w->seconds(), 20.0);
        // Stops before front() and back() are used on an empty clip, and leaves neighbours to
        // compare.
        ASSERT_GT(w->samples.size(), 2u);
        int maxStep = 0;
        // Finds the biggest jump between two neighbouring samples. The subtraction is done in int,
        // so even a jump from one end of the 16-bit range to the other does not overflow.
        for (std::size_t i = 1; i < w->samples.size(); ++i) {
            maxStep = std::max(maxStep, std::abs(w->samples[i] - w->samples[i - 1]));
        }
        // The wrap from the last sample to the first must be no bigger a step than the music makes itself.
        EXPECT_LE(std::abs(w->samples.front() - w->samples.back()), maxStep);
        EXPECT_GT(peak(*w), 8000);
    }
}

// The game draws the bug pictures baked into PNG in the generated folder: 256 x 256, as drawn.
::testing::AssertionResult hasBakedBugPictures(const std::string& stem) {
    for (const auto& p :
         {kGenerated / "cAmin" / (stem + "_001.png"), kGenerated / "cAmin" / (stem + "_002.png"),
          kGenerated / "cFace" / (stem + ".png")}) {
        // 24 bytes are enough: 8 of signature, 4 of chunk length and 4 of chunk type put the width
        // at 16 and the height at 20. A missing file gives an empty head and fails the size check.
        const std::string head = readFile(p).substr(0, 24);
        if (head.size() < 24 || head.compare(1, 3, "PNG") != 0)
            return ::testing::AssertionFailure() << p << " is no PNG";
        // PNG numbers are big-endian, the reverse of le() above: 00 00 01 00 gives 256.
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i)
                v = (v << 8) | static_cast<unsigned char>(head[at + i]);
            return v;
        };
        if (be32(16) != 256 || be32(20) != 256)
            return ::testing::AssertionFailure() << p << " is " << be32(16) << " x " << be32(20);
    }
    return ::testing::AssertionSuccess();
}

TEST(GeneratedBugPictures, EveryBugOfTheMasterHasItsFramesAndFace) {
    const auto table = kAssets / "Data" / "TAKRO_MASTER.csv";
    if (!fs::exists(table))
        GTEST_SKIP() << "no bug master yet";
    const auto lines = splitLines(readFile(table));
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto cells = split(lines[i], ',');
        ASSERT_GE(cells.size(), 5u) << "line " << i + 1;
        // The fifth cell is the image. EXPECT lets the loop go on, so one run lists every bug
        // whose pictures are wrong.
        EXPECT_TRUE(hasBakedBugPictures(stemOf(cells[4])));
    }
}

TEST(AssetGenerator, DrawsEveryRowOfATableTheSameWayEachTime) {
    TempDir tmp;
    const auto table = tmp.path() / "bugs.csv";
    // One row of every build the English names lead to, and one without a name.
    std::ofstream(table) << "TYPE_ID,TYPE_NAME,TYPE_NAME_EN,TAKRO_TYPE,IMG,RARE\r\n"
                            "1,a,Hercules Beetle,1,btl101,1\r\n"
                            "2,b,Seven-spot Ladybird,1,btl102,8\r\n"
                            "3,c,Genji Firefly,1,btl103,2\r\n"
                            "4,d,Blue Rosalia Longhorn,1,btl104,3\r\n"
                            "5,e,Giant Weevil,1,btl105,4\r\n"
                            "6,f,Green Chafer,1,btl106,7\r\n"
                            "7,g,Asian Swallowtail,2,btf201,3\r\n"
                            "8,h,,2,btf202,6\r\n"
                            "9,i,Rainbow Stag Beetle,3,Images/kwg301.png,5\r\n"
                            "10,j,bad,3,bad name,5\r\n";
    // Two separate folders make both runs start from nothing; with a single folder the second run
    // could leave the first one's files in place and prove nothing.
    const auto a = tmp.path() / "a", b = tmp.path() / "b";
    ASSERT_EQ(runGenerator({"--out", a.string(), "--table", table.string()}), 0);
    // The last row's bad image name must not make the run fail, hence 0 here as well.
    ASSERT_EQ(runGenerator({"--out", b.string(), "--table", table.string()}), 0);

    // The image cell is cut to its bare file name, as the game reads it.
    const std::vector<std::string> stems{"btl101", "btl102", "btl103", "btl104", "btl105",
                                         "btl106", "btf201", "btf202", "kwg301"};
    // Holds file contents, not names. Equal pictures fall together, so the size shows whether all
    // 9 x 3 = 27 differ.
    std::set<std::string> frames;
    for (const auto& s : stems) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(hasBugPictures(a, s));
        for (const auto& rel : {fs::path("cAmin") / (s + "_001.svg"), fs::path("cAmin") / (s + "_002.svg"),
                                fs::path("cFace") / (s + ".svg")}) {
            EXPECT_EQ(readFile(a / rel), readFile(b / rel)) << rel << " differs between two runs";
            frames.insert(readFile(a / rel));
        }
    }
    // Two frames that move, a face of its own, and no two bugs alike.
    EXPECT_EQ(frames.size(), stems.size() * 3);
    // A name that cannot be a file name is left out; the others are still written.
    EXPECT_FALSE(fs::exists(a / "cFace" / "bad name.svg"));
    // Sounds are written under --out in the same run, beside the pictures.
    EXPECT_TRUE(fs::exists(a / "Audio" / "pichu.wav"));
}

TEST(AssetGenerator, RewritesOnlyPicturesThatChangedAndDropsThoseOfBugsTakenOut) {
    // The picture baker redoes a picture whose SVG is newer than its PNG: an unchanged bug must keep
    // its files as they were.
    TempDir tmp;
    const auto table = tmp.path() / "bugs.csv";
    const std::string head = "TYPE_ID,TYPE_NAME,TYPE_NAME_EN,TAKRO_TYPE,IMG,RARE\r\n";
    std::ofstream(table) << head << "1,a,Hercules Beetle,1,btl101,1\r\n2,b,Genji Firefly,1,btl103,2\r\n";
    const auto out = tmp.path() / "out", pictures = tmp.path() / "svg";
    // The same arguments serve both runs; only the table changes in between.
    const std::vector<std::string> args{"--out",        out.string(), "--table",
                                        table.string(), "--pictures", pictures.string()};
    ASSERT_EQ(runGenerator(args), 0);
    EXPECT_TRUE(hasBugPictures(pictures, "btl101"));
    EXPECT_FALSE(fs::exists(out / "cFace")) << "the pictures go where they are baked from";
    const auto face = pictures / "cFace" / "btl101.svg";
    // Moving the time back an hour makes any rewrite visible, even where the file system keeps
    // coarse times. A rewrite with identical content would count as a failure too.
    const auto before = fs::last_write_time(face) - std::chrono::hours(1);
    fs::last_write_time(face, before);
    // The table is written anew without the btl103 row, which is how a bug is taken out.
    std::ofstream(table, std::ios::trunc) << head << "1,a,Hercules Beetle,1,btl101,1\r\n";
    ASSERT_EQ(runGenerator(args), 0);
    EXPECT_EQ(fs::last_write_time(face), before);
    EXPECT_FALSE(fs::exists(pictures / "cFace" / "btl103.svg"));
    EXPECT_FALSE(fs::exists(pictures / "cAmin" / "btl103_001.svg"));
}

TEST(MessageTable, HasFourColumnsAndEveryIdTheGameAsksFor) {
    const auto file = kAssets / "Data" / "MSG_MASTER.tsv";
    ASSERT_TRUE(fs::exists(file));
    const std::string text = readFile(file);
    // The last row must end its line too.
    ASSERT_TRUE(text.empty() || text.back() == '\n');
    const auto lines = splitLines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "ID\tJapanese\tEnglish\tDefault");
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const auto cells = split(lines[i], '\t');
        // Stops the test here because cells[2] and cells[3] are read below.
        ASSERT_EQ(cells.size(), 4u) << lines[i];
        // emplace refuses an id that is already there, so a duplicate shows up as false.
        EXPECT_TRUE(rows.emplace(cells[0], cells).second) << "id " << cells[0] << " twice";
        for (const auto& c : cells)
            EXPECT_FALSE(c.empty()) << cells[0];
        // "Default" only turns yen-sign markers into line breaks, so it must not hold backslash-n pairs;
        // it is the English text on one line.
        std::string english;
        for (std::size_t i = 0; i < cells[2].size(); ++i) {
            // Each backslash followed by n counts as one line break and turns into one space, so
            // the English text One\nTwo must have "One Two" as its default.
            const bool lineBreak = cells[2][i] == '\\' && i + 1 < cells[2].size() && cells[2][i + 1] == 'n';
            english += lineBreak ? ' ' : cells[2][i];
            if (lineBreak)
                ++i;
        }
        EXPECT_EQ(cells[3], english) << cells[0];
    }
    std::vector<std::string> ids{"SCORE",     "STAGE",  "TTL",    "TTLSUB", "_ATKVAL1", "_ATKVAL2",
                                 "_SYUTUGEK", "SYUTV1", "SYUTV2", "SYUTV3", "SYUTWV",   "_NEWSTG"};
    // Adds _BTN5 to _BTN11, the numbers the test requires; lower ones are not asked for.
    for (int n = 5; n <= 11; ++n)
        ids.push_back("_BTN" + std::to_string(n));
    // Titles and texts go in pairs, 22 of each.
    for (int n = 1; n <= 22; ++n) {
        ids.push_back("JISTT" + std::to_string(n));
        ids.push_back("JISCT" + std::to_string(n));
    }
    for (const auto& id : ids)
        EXPECT_TRUE(rows.count(id)) << id << " is missing";
}

TEST(FontDescriptions, NameInstalledFontFilesWithFallbacks) {
    for (const char* name : {"nikumaru", "BestTen-DOT", "nicoca_v1", "Arial"}) {
        SCOPED_TRACE(name);
        const auto file = kAssets / "Font" / (std::string(name) + ".font.json");
        ASSERT_TRUE(fs::exists(file));
        // A file that is not JSON, or lacks a key read with at(), throws; the test framework
        // reports that as a failure.
        const auto j = nlohmann::json::parse(readFile(file));
        const fs::path main = j.at("file").get<std::string>();
        // An absolute path does not depend on the folder the program is started from.
        EXPECT_TRUE(main.is_absolute());
        EXPECT_TRUE(fs::exists(main)) << main << " (scripts/deps.sh installs the font packages)";
        ASSERT_TRUE(j.at("fallbacks").is_array());
        EXPECT_FALSE(j.at("fallbacks").empty());
        for (const auto& f : j.at("fallbacks"))
            EXPECT_TRUE(fs::exists(f.get<std::string>())) << f;
    }
}

TEST(HouseAdverts, EveryListedAdvertHasItsPicture) {
    const auto j = nlohmann::json::parse(readFile(kAssets / "Ads" / "ads.json"));
    ASSERT_TRUE(j.is_array());
    std::set<std::string> ids, kinds;
    for (const auto& ad : j) {
        const auto id = ad.at("id").get<std::string>();
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "id twice";
        const auto kind = ad.at("kind").get<std::string>();
        kinds.insert(kind);
        // Must hold before the view box is chosen below, because there anything that is not a
        // banner is measured as a full screen.
        ASSERT_TRUE(kind == "fullscreen" || kind == "banner") << kind;
        EXPECT_FALSE(ad.at("title").get<std::string>().empty());
        const auto picture = ad.at("picture").get<std::string>();
        // rfind with position 0 is a "starts with" test. The path already holds the "Ads/" folder,
        // so it is joined to kAssets directly, and ".svg" is added because the list leaves the
        // ending out.
        ASSERT_EQ(picture.rfind("Ads/", 0), 0u) << picture;
        EXPECT_TRUE(
            isSvgOfSize(kAssets / (picture + ".svg"), kind == "banner" ? "0 0 320 50" : "0 0 1080 1920"));
    }
    // Comparing whole sets demands at least one advert of each kind.
    EXPECT_EQ(kinds, (std::set<std::string>{"fullscreen", "banner"}));
}
