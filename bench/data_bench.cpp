// Save-data speed: the stored form of a first-run save object (307 master rows), against the same work
// written with bare pugixml and OpenSSL calls, and a save followed by a load with the durable write.

#include "data/dData.h"
#include "data/data_context.h"
#include "data/xml_form.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using game::BugInfo;
using game::dData;

// Reads the whole master table as raw bytes; binary mode keeps the line ends as they are on disk.
// A file that cannot be opened gives an empty string and no exception.
std::string masterText() {
    std::ifstream in(std::string(BUGSLING_ASSETS_DIR) + "/Data/TAKRO_MASTER.csv", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the table through DataLoad on a fresh object. The device is seeded with a fixed value
// before GUSERID gets it, so whatever that draws from the seeded generator repeats from run to run
// and the benchmarks work on like data.
dData firstRunData() {
    engine::Device device;
    device.seed(1);
    dData d;
    d.USERID = dData::GUSERID(device);
    d.DataLoad(masterText());
    return d;
}

// One iteration is a full round trip, object to text and back; building the object stays outside
// the timed loop.
void BM_StoredForm_Game(benchmark::State& state) {
    const dData d = firstRunData();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = game::data::ToStoredText(d);
        auto back = game::data::FromStoredText<dData>(text);
        bytes = text.size();
        benchmark::DoNotOptimize(back);
    }
    // Length of the encoded text, not of the XML inside it: base64 spends 4 characters on every 3
    // bytes, so the document itself is about three quarters of this figure.
    state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoredForm_Game)->Unit(benchmark::kMillisecond);

// --- the same document and objects, written out by hand ---

struct StringWriter : pugi::xml_writer {
    // Collects the output by appending, because pugixml may hand over one document in several
    // chunks.
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// An empty string leaves the element without a text node, so it is written in the self-closing
// form. Setting an empty text instead would add a node and could change the bytes that the
// comparison with the game's form depends on.
void put(pugi::xml_node p, const char* name, const std::string& v) {
    auto e = p.append_child(name);
    if (!v.empty())
        e.text().set(v.c_str());
}
// An unset value writes no element at all, while a set but empty one writes an empty element.
// getOpt relies on this difference when reading back.
void put(pugi::xml_node p, const char* name, const std::optional<std::string>& v) {
    if (v)
        put(p, name, *v);
}
void put(pugi::xml_node p, const char* name, int v) {
    p.append_child(name).text().set(v);
}

// Tells a missing element (no value) from one that is present but empty (an empty string), the
// reverse of the optional overload of put.
std::optional<std::string> getOpt(pugi::xml_node p, const char* name) {
    auto e = p.child(name);
    if (!e)
        return std::nullopt;
    return std::string(e.text().get());
}

// The order of the put calls is the order of elements in the document, and the result is compared
// byte for byte with ToStoredText. A field added, dropped or moved in the stored form needs the
// same change here, and its counterpart in bareDecode.
std::string bareEncode(const dData& d) {
    pugi::xml_document doc;
    // With a declaration node of its own the document is saved with this one, encoding included;
    // without it pugixml would write its default, which names only the version.
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto r = doc.append_child("dData");
    put(r, "AdmCoinData", d.AdmCoinData);
    put(r, "AdmGachaDate", d.AdmGachaDate);
    put(r, "coin", d.coin);
    put(r, "backcoin", d.backcoin);
    put(r, "battleCount", d.battleCount);
    put(r, "gachaCount", d.gachaCount);
    auto m = r.append_child("Master");
    // Every row is dereferenced unchecked, so Master must hold no null entries.
    for (const auto& bp : d.Master) {
        const BugInfo& b = *bp;
        auto n = m.append_child("BugInfo");
        put(n, "TYPE_NAME", b.TYPE_NAME);
        put(n, "TYPE_NAME_EN", b.TYPE_NAME_EN);
        put(n, "TAKRO_TYPE", b.TAKRO_TYPE);
        put(n, "IMG", b.IMG);
        put(n, "RARE", b.RARE);
        n.append_child("FLG").text().set(b.FLG ? "true" : "false");
        put(n, "TYPE_ID", b.TYPE_ID);
        put(n, "MS_SKIL", b.MS_SKIL);
        put(n, "DROP_SKIL", b.DROP_SKIL);
        put(n, "DR_R", b.DR_R);
        put(n, "DR_O", b.DR_O);
        put(n, "DR_D", b.DR_D);
        put(n, "DROP_SKIL_RATE", b.DROP_SKIL_RATE);
        put(n, "GET_BASE_EXP", b.GET_BASE_EXP);
        put(n, "BTL_TYPE", b.BTL_TYPE);
        put(n, "BASE_STMN", b.BASE_STMN);
        put(n, "BASE_OFFE", b.BASE_OFFE);
        put(n, "BASE_RECV", b.BASE_RECV);
        put(n, "ADD_STMN", b.ADD_STMN);
        put(n, "ADD_OFFE", b.ADD_OFFE);
        put(n, "ADD_RECV", b.ADD_RECV);
        put(n, "LEVELUP_BASE", b.LEVELUP_BASE);
        put(n, "MAX_LEVEL", b.MAX_LEVEL);
        put(n, "BUY_COIN", b.BUY_COIN);
        put(n, "slot", b.slot);
        put(n, "lvl", b.lvl);
        put(n, "nxtLvl", b.nxtLvl);
        put(n, "bsNxtLvl", b.bsNxtLvl);
        put(n, "prmAtk", b.prmAtk);
        put(n, "prmLife", b.prmLife);
        put(n, "prmWait", b.prmWait);
    }
    // Only the empty elements are written; the lists themselves are not read. The text can
    // therefore match the game's only for an object whose stage lists and ClierList are empty.
    for (const char* name : {"stageLst1", "stageLst2", "stageLst3", "stageLst4", "stageLst5", "stageLst6"})
        r.append_child(name);
    r.append_child("ClierList");
    put(r, "USERID", d.USERID);
    put(r, "USERNAME", d.USERNAME);

    StringWriter w;
    // The byte order mark and the two-space indent are part of the compared bytes. The mark's
    // three bytes come first, so the base64 text begins with 77u/.
    doc.save(w, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // EVP_EncodeBlock writes. Ten bytes give 4 * (12 / 3) + 1 = 17; the call returns 16, and the
    // resize below drops the zero.
    std::string out(4 * ((w.out.size() + 2) / 3) + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(w.out.data()), static_cast<int>(w.out.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Expects valid base64 in whole groups of four, as bareEncode makes it. The stage lists and
// ClierList are not read back, so they stay as dData's constructor leaves them.
std::shared_ptr<dData> bareDecode(const std::string& text) {
    std::string bytes(text.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off by hand: 16
    // characters ending in two equals signs decode to 12 bytes, less 2 leaves 10.
    std::size_t pad =
        text.size() >= 2 && text[text.size() - 1] == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    bytes.resize(static_cast<std::size_t>(n) - pad);
    pugi::xml_document doc;
    // Parsing in place modifies the buffer and leaves the nodes pointing into it, so bytes must
    // outlive doc. The whitespace flag keeps a blank text that is an element's only child, while
    // the indentation between elements is dropped.
    doc.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    auto r = doc.child("dData");
    auto d = std::make_shared<dData>();
    d->AdmCoinData = r.child("AdmCoinData").text().get();
    d->AdmGachaDate = r.child("AdmGachaDate").text().get();
    d->coin = r.child("coin").text().as_int();
    d->backcoin = r.child("backcoin").text().as_int();
    d->battleCount = r.child("battleCount").text().as_int();
    d->gachaCount = r.child("gachaCount").text().as_int();
    for (auto n2 : r.child("Master").children("BugInfo")) {
        auto b = std::make_shared<BugInfo>();
        b->TYPE_NAME = getOpt(n2, "TYPE_NAME");
        b->TYPE_NAME_EN = getOpt(n2, "TYPE_NAME_EN");
        b->TAKRO_TYPE = getOpt(n2, "TAKRO_TYPE");
        b->IMG = getOpt(n2, "IMG");
        b->RARE = getOpt(n2, "RARE");
        // as_bool looks at the first character only: "true" reads as true, "false" or a missing
        // element as false.
        b->FLG = n2.child("FLG").text().as_bool();
        b->TYPE_ID = getOpt(n2, "TYPE_ID");
        b->MS_SKIL = getOpt(n2, "MS_SKIL");
        b->DROP_SKIL = getOpt(n2, "DROP_SKIL");
        b->DR_R = getOpt(n2, "DR_R");
        b->DR_O = getOpt(n2, "DR_O");
        b->DR_D = getOpt(n2, "DR_D");
        b->DROP_SKIL_RATE = getOpt(n2, "DROP_SKIL_RATE");
        b->GET_BASE_EXP = getOpt(n2, "GET_BASE_EXP");
        b->BTL_TYPE = getOpt(n2, "BTL_TYPE");
        b->BASE_STMN = getOpt(n2, "BASE_STMN");
        b->BASE_OFFE = getOpt(n2, "BASE_OFFE");
        b->BASE_RECV = getOpt(n2, "BASE_RECV");
        b->ADD_STMN = getOpt(n2, "ADD_STMN");
        b->ADD_OFFE = getOpt(n2, "ADD_OFFE");
        b->ADD_RECV = getOpt(n2, "ADD_RECV");
        b->LEVELUP_BASE = getOpt(n2, "LEVELUP_BASE");
        b->MAX_LEVEL = getOpt(n2, "MAX_LEVEL");
        b->BUY_COIN = getOpt(n2, "BUY_COIN");
        b->slot = n2.child("slot").text().as_int();
        // The three level fields fall back to 1 when their element is missing or empty; the other
        // numbers fall back to 0.
        b->lvl = n2.child("lvl").text().as_int(1);
        b->nxtLvl = n2.child("nxtLvl").text().as_int(1);
        b->bsNxtLvl = n2.child("bsNxtLvl").text().as_int(1);
        b->prmAtk = n2.child("prmAtk").text().as_int();
        b->prmLife = n2.child("prmLife").text().as_int();
        b->prmWait = n2.child("prmWait").text().as_int();
        d->Master.push_back(std::move(b));
    }
    d->USERID = r.child("USERID").text().get();
    // The fallback also applies to an empty element, so a name stored empty comes back as AAA.
    d->USERNAME = r.child("USERNAME").text().as_string("AAA");
    return d;
}

void BM_StoredForm_BarePugixmlOpenSsl(benchmark::State& state) {
    const dData d = firstRunData();
    // Checked once before timing, so the two benchmarks are compared only while they produce the
    // same text. After SkipWithError the loop below runs no iterations, so no return is needed.
    if (bareEncode(d) != game::data::ToStoredText(d))
        state.SkipWithError("the bare form differs");
    for (auto _ : state) {
        std::string text = bareEncode(d);
        auto back = bareDecode(text);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_StoredForm_BarePugixmlOpenSsl)->Unit(benchmark::kMillisecond);

// MySave, the settings store's durable write (flush and rename), then MyLoad reading it back.
void BM_MySaveMyLoad_Durable(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "bugsling_data_bench";
    // Clears what an interrupted run may have left, so the first load finds no settings file from
    // before.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The store lives in an inner block, so it is destroyed before its directory is removed.
        engine::PrefsStore prefs(dir / "prefs.json");
        engine::Device device;
        const std::string table = masterText();
        // The loader ignores the name it is asked for and returns a copy of the table already in
        // memory, which keeps reading the CSV file out of the figures. It captures by reference,
        // so table must outlive ctx.
        game::data::DataContext ctx{prefs, device,
                                    [&](const std::string&) { return std::optional<std::string>(table); }};
        // This static outlives the function: cleared here so that no object of an earlier
        // benchmark is picked up, and again at the end so that none is left behind.
        dData::_LoadGObj = nullptr;
        auto d = dData::MyLoad(ctx);
        prefs.save();
        for (auto _ : state) {
            // Changes the object each round, so the text to be stored is not the one just written.
            d->coin += 1;
            d->MySave(prefs);
            prefs.save();
            d = dData::MyLoad(ctx);
            benchmark::DoNotOptimize(d);
        }
        dData::_LoadGObj = nullptr;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MySaveMyLoad_Durable)->Unit(benchmark::kMillisecond);

} // namespace
namespace {

// The settings store's part of the above alone: setting the text and the durable write of the file.
void BM_PrefsDurableWriteAlone(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bugsling_data_bench_prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::PrefsStore prefs(dir / "prefs.json");
        // Encoded once ahead of the loop, so the timing holds no serialising, only the store's own
        // work on a text of realistic size.
        const std::string text = game::data::ToStoredText(firstRunData());
        for (auto _ : state) {
            prefs.setString("dData", text);
            prefs.save();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsDurableWriteAlone)->Unit(benchmark::kMillisecond);

} // namespace
