/*
 * Tests the two saved objects, dData and rRankData, from packaged table to stored setting and
 * back. On a first run MyLoad fills the object from its table, stores it as Base64 of an XML
 * document, reads that text again and caches the result in a static pointer; later calls answer
 * the cached object. Tests that need another load must therefore clear the pointer, save, or use
 * MyLoadNew. The suites share one fixture under several alias names, which supplies the settings,
 * tables, log and device through ctx(). The last suite checks the contents of the packaged tables,
 * not the loading code.
 */
#include "data_fixture.h"

#include "data/TextTable.h"
#include "data/xml_form.h"

#include <algorithm>
#include <regex>
#include <set>

namespace game::testing {
namespace {

using data::EncodeBase64;

// A small master with the columns of the packaged one (image path fifth).
const std::string kHeader =
    "TYPE_ID,TYPE_NAME,TYPE_NAME_EN,TAKRO_TYPE,IMG_PATH,RARE,BTL_TYPE,BASE_STMN,BASE_OFFE,BASE_RECV,ADD_STMN,"
    "ADD_OFFE,ADD_RECV,LEVELUP_BASE,MAX_LEVEL,BUY_COIN,MS_SKIL,DROP_SKIL,DROP_SKIL_RATE,GET_BASE_EXP,DR_R,DR_"
    "O,DR_D";

// Gives one line of 23 cells in the order of kHeader, without a line break. Cells are joined
// unquoted, so an argument containing a comma would shift the later columns. ADD_RECV can be
// chosen because the loader rewrites that cell as a number.
std::string row(const std::string& id, const std::string& img, const std::string& addRecv = "0.50") {
    return id + ",Name" + id + ",Name " + id + ",1," + img + ",2,1,100,20,5,12.5,1.5," + addRecv +
           ",10,99,100,0,0,0,5,30,10,1";
}

using DData = DataTest;

TEST_F(DData, FirstRunFillsStoresAndRereadsTheMaster) {
    auto d = dData::MyLoad(ctx());

    EXPECT_EQ(log.texts(), std::vector<std::string>{"MyLoad*********************"});
    EXPECT_TRUE(std::regex_match(d->USERID, std::regex("[0-9a-f]{32}"))) << d->USERID;
    EXPECT_EQ(d->USERNAME, "AAA");
    ASSERT_EQ(d->Master.size(), 307u);
    EXPECT_EQ(d->Master.front()->IMG, "btl1");
    EXPECT_EQ(d->Master.back()->IMG, "kwg98");
    for (const auto& b : d->Master) {
        // This one row is handed to a new player: owned and placed in slot 1, while all others
        // start unowned in slot 0.
        if (*b->IMG == "btl111") {
            EXPECT_TRUE(b->FLG);
            EXPECT_EQ(b->slot, 1);
        } else {
            EXPECT_FALSE(b->FLG) << *b->IMG;
            EXPECT_EQ(b->slot, 0) << *b->IMG;
        }
        EXPECT_EQ(b->lvl, 1);
        EXPECT_EQ(b->nxtLvl, 1);
        EXPECT_EQ(b->bsNxtLvl, 1);
    }

    // What MyLoad answers is a fresh read of the stored text, not the object that was filled.
    ASSERT_TRUE(prefs.hasKey("dData"));
    // Writing the loaded object again must give the stored text exactly, which shows that nothing
    // is lost or reordered on the way through XML.
    EXPECT_EQ(prefs.getString("dData"), DataMng::LoadAsString(*d));
    EXPECT_EQ(dData::_LoadGObj, d);

    // Cached from now on: the same object and no further log line.
    EXPECT_EQ(dData::MyLoad(ctx()), d);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(DData, EachFirstRunMakesANewUserId) {
    auto first = dData::MyLoad(ctx())->USERID;
    prefs.deleteKey("dData");
    // MyLoadNew has to look at the settings and not at the cache: the cached object from the call
    // above would bring back the first id.
    auto second = dData::MyLoadNew(ctx())->USERID;
    EXPECT_NE(first, second);
}

TEST_F(DData, SaveDropsTheCacheAndDetachesEarlierCopies) {
    auto before = dData::MyLoad(ctx());
    before->coin = 120;
    // Saving clears the static pointer, so the next MyLoad builds a new object from the stored
    // text. Holders of the old pointer keep a copy whose later changes reach nobody unless it is
    // saved too.
    before->MySave(prefs);
    EXPECT_EQ(dData::_LoadGObj, nullptr);

    before->coin = 999; // a change to a detached copy that is never saved
    auto after = dData::MyLoad(ctx());
    // The old object is still held here, so the new one cannot have the same address by chance.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->coin, 120);
    EXPECT_EQ(DataMng::LoadAsString(*after), prefs.getString("dData"));
}

TEST_F(DData, MissingElementsKeepDefaultsAndUnknownOnesAreSkipped) {
    const std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<dData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                            "  <coin>42</coin>\n"
                            "  <futureField>7</futureField>\n"
                            "  <Master>\n"
                            "    <BugInfo><IMG>btl111</IMG><FLG>true</FLG><lvl>3</lvl><extra /></BugInfo>\n"
                            "  </Master>\n"
                            "  <USERID>abc</USERID>\n"
                            "</dData>\n";
    // Stored text is present, so the packaged table is not read: Master holds the single row of
    // the document and not 307.
    prefs.setString("dData", EncodeBase64(doc));
    auto d = dData::MyLoad(ctx());
    EXPECT_EQ(d->coin, 42);
    EXPECT_EQ(d->backcoin, 0);
    EXPECT_EQ(d->USERNAME, "AAA"); // written before the field existed
    EXPECT_EQ(d->USERID, "abc");
    ASSERT_EQ(d->Master.size(), 1u);
    const BugInfo& b = *d->Master[0];
    EXPECT_EQ(b.IMG, "btl111");
    EXPECT_TRUE(b.FLG);
    EXPECT_EQ(b.lvl, 3);
    EXPECT_EQ(b.nxtLvl, 1);
    EXPECT_FALSE(b.RARE.has_value()); // no element: the null it had before the row was loaded
    EXPECT_TRUE(d->ClierList.empty());
}

TEST_F(DData, ImageStemIsTheFileNameBeforeItsFirstPoint) {
    struct Case {
        // The folder is cut off before the point is looked for. Otherwise "Bugs.v2/btl7" would end
        // at the point in its folder name and give "Bugs".
        const char* cell;
        const char* stem;
    } cases[] = {
        {"btl7", "btl7"},          {"btl7.png", "btl7"},
        {"Bugs/btl7.png", "btl7"}, {"Bugs/old/btl7.anim.png", "btl7"},
        {"Bugs.v2/btl7", "btl7"},
    };
    std::string table = kHeader + "\n";
    for (std::size_t k = 0; k < std::size(cases); ++k)
        table += row(std::to_string(k + 1), cases[k].cell) + "\n";
    dData d;
    d.DataLoad(table);
    ASSERT_EQ(d.Master.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(d.Master[k]->IMG, cases[k].stem) << cases[k].cell;
}

// The table is written with a decimal point; a device that writes a decimal comma (and groups with a
// point or a space) reads it the same.
TEST_F(DData, AddRecvIsNormalisedWithADecimalPointWhateverTheDeviceCulture) {
    // ADD_RECV stays a text but is parsed and written again, so "1.50" becomes "1.5" and "2.0e1"
    // becomes "20". Parsed by German rules the point would count as a group mark, and 1.50 could
    // be read as 150.
    struct Case {
        const char* cell;
        const char* stored;
    } cases[] = {
        {"1.50", "1.5"}, {"0.50", "0.5"}, {"2", "2"}, {"2.0e1", "20"}, {"12.25", "12.25"},
    };
    for (const char* culture : {"en_US", "de_DE", "fr_FR"}) {
        device.setCulture(culture);
        for (const auto& c : cases) {
            tables["Data/TAKRO_MASTER"] = kHeader + "\n" + row("1", "btl1", c.cell);
            // A new object for each cell, since loading adds rows to Master and the size check
            // expects exactly one.
            dData d;
            d.DataLoad(ctx());
            ASSERT_EQ(d.Master.size(), 1u);
            EXPECT_EQ(d.Master[0]->ADD_RECV, c.stored) << culture << " " << c.cell;
        }
    }
}

TEST_F(DData, TableRowsKeepTheirTextsAndTheStarterIsOwned) {
    dData d;
    // Lines end in a carriage return and a line feed here; a carriage return left on the row would
    // show up in DR_D, the last cell.
    d.DataLoad(kHeader + "\r\n" + row("1", "Bugs/btl5.png") + "\r\n" + row("2", "Bugs/btl111.png") + "\r\n");
    ASSERT_EQ(d.Master.size(), 2u); // the final line break gives no extra row
    const BugInfo& a = *d.Master[0];
    EXPECT_EQ(a.TYPE_ID, "1");
    EXPECT_EQ(a.TYPE_NAME, "Name1");
    EXPECT_EQ(a.TYPE_NAME_EN, "Name 1");
    EXPECT_EQ(a.ADD_STMN, "12.5");
    EXPECT_EQ(a.DR_D, "1");
    EXPECT_FALSE(a.FLG);
    EXPECT_TRUE(d.Master[1]->FLG);
    EXPECT_EQ(d.Master[1]->slot, 1);
    // BugInf answers the row object held in Master, not a copy, so changes made through it reach
    // the saved data. An unknown image gives null.
    EXPECT_EQ(d.BugInf("btl111"), d.Master[1]);
    EXPECT_EQ(d.BugInf("btl6"), nullptr);
}

TEST_F(DData, MalformedMasterFailsNamingTableAndLineAndStoresNothing) {
    struct Case {
        const char* what;
        // No value means the table is absent altogether, which is reported differently from a
        // table that is present but empty.
        std::optional<std::string> table;
        const char* message;
    } cases[] = {
        {"missing", std::nullopt, "Data/TAKRO_MASTER: the table is missing"},
        {"empty", std::string(""), "Data/TAKRO_MASTER, line 1: the table is empty"},
        {"short row", kHeader + "\n" + row("1", "btl1") + "\n1,a,b,1\n",
         "Data/TAKRO_MASTER, line 3: 4 cells where the first line names 23 columns"},
        {"blank line", kHeader + "\n" + row("1", "btl1") + "\n\n" + row("2", "btl2") + "\n",
         "Data/TAKRO_MASTER, line 3: 1 cell where the first line names 23 columns"},
        {"missing column", "TYPE_ID,TYPE_NAME,TYPE_NAME_EN,TAKRO_TYPE,IMG_PATH\n1,a,b,1,btl1\n",
         "Data/TAKRO_MASTER, line 1: the first line has no column \"RARE\""},
        {"four columns", "A,B,C,D\n1,2,3,4\n", "Data/TAKRO_MASTER, line 2: 4 cells; the image path belongs"},
        {"bad ADD_RECV", kHeader + "\n" + row("1", "btl1") + "\n" + row("2", "btl2", "1.5x") + "\n",
         "Data/TAKRO_MASTER, line 3: ADD_RECV \"1.5x\" is not a number"},
        // Bytes that XML 1.0 cannot hold: a NUL would also cut the stored text short.
        {"NUL byte", kHeader + "\n" + row("1", "btl1") + "\n" + row("2", std::string("bt\0l2", 5)) + "\n",
         "Data/TAKRO_MASTER, line 3: the control byte 0x00 in cell 5"},
        {"control byte", kHeader + "\n" + row("1\x01", "btl1") + "\n",
         "Data/TAKRO_MASTER, line 2: the control byte 0x01 in cell 1"},
        {"escape in a name",
         std::string(kHeader).replace(0, 7, "TYPE\x1b_ID") + "\n" + row("1", "btl1") + "\n",
         "Data/TAKRO_MASTER, line 1: the control byte 0x1B in cell 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.table)
            tables["Data/TAKRO_MASTER"] = *c.table;
        else
            tables.erase("Data/TAKRO_MASTER");
        // Cleared for each case, so that the error looked for below cannot come from an earlier
        // one.
        log.clear();
        try {
            dData::MyLoad(ctx());
            ADD_FAILURE() << "no error";
        } catch (const data::TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A half-filled object must be neither stored nor cached, or the next start would take it
        // for a valid save and never read the table again.
        EXPECT_FALSE(prefs.hasKey("dData"));
        EXPECT_EQ(dData::_LoadGObj, nullptr);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.message));
    }
    // Once the table is sound again the first run goes through.
    tables["Data/TAKRO_MASTER"] = packagedMaster();
    // Works without any reset in between, because the failures left no state behind.
    EXPECT_EQ(dData::MyLoad(ctx())->Master.size(), 307u);
}

TEST_F(DData, UnreadableStoredTextIsKeptAndANewSaveBegins) {
    auto docOf = [](const std::string& body) {
        return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body;
    };
    // The cases fail at successive stages: Base64, XML, root element, then single values. One bad
    // value deep inside a row is enough to reject the whole text; it is not loaded in part.
    struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"not Base64", "%%% not base64 %%%"},
        {"broken padding", "QUJD=A=="},
        {"not XML", EncodeBase64("just some bytes")},
        {"another class", EncodeBase64(docOf("<rRankData><rankPoint>1</rankPoint></rRankData>"))},
        {"a bad int", EncodeBase64(docOf("<dData><coin>lots</coin></dData>"))},
        {"a bad bool",
         EncodeBase64(docOf("<dData><Master><BugInfo><FLG>yes</FLG></BugInfo></Master></dData>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With the pointer still set, MyLoad would answer the previous case's object without
        // looking at the settings.
        dData::_LoadGObj = nullptr;
        // The clock stands still in these tests, so a text kept by an earlier case would hold the
        // same setting name and push this one to a numbered name.
        prefs.deleteAll();
        log.clear();
        prefs.setString("dData", c.stored);

        auto d = dData::MyLoad(ctx());
        EXPECT_EQ(d->Master.size(), 307u);
        EXPECT_EQ(prefs.getString("dData.unreadable.20270314092653"), c.stored);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"dData\""));
        // The new save replaced the unreadable one, so the next access is an ordinary load.
        dData::_LoadGObj = nullptr;
        // A first run makes a new id, so an equal USERID proves that the save was read back and
        // not made again.
        EXPECT_EQ(dData::MyLoad(ctx())->USERID, d->USERID);
    }
}

TEST_F(DData, SecondUnreadableTextInTheSameSecondGetsItsOwnSetting) {
    prefs.setString("dData", "first!");
    dData::MyLoad(ctx());
    dData::_LoadGObj = nullptr;
    prefs.setString("dData", "second!");
    dData::MyLoad(ctx());
    EXPECT_EQ(prefs.getString("dData.unreadable.20270314092653"), "first!");
    // A name already taken gets ".2" added, so the first kept text is not overwritten.
    EXPECT_EQ(prefs.getString("dData.unreadable.20270314092653.2"), "second!");
}

using RRankData = DataTest;

TEST_F(RRankData, FirstRunLoadsTheRecordsTable) {
    auto r = rRankData::MyLoad(ctx());
    ASSERT_EQ(r->jisList.size(), 22u);
    EXPECT_TRUE(log.texts().empty()); // no log line for the records object
    EXPECT_TRUE(prefs.hasKey("rRankData"));
    EXPECT_EQ(rRankData::MyLoad(ctx()), r);
    // GetJisseki looks a record up by its number, which starts at 1; numbers outside the table, 0
    // and 23 here, give null.
    for (int n = 1; n <= 22; ++n) {
        auto j = r->GetJisseki(n);
        ASSERT_NE(j, nullptr) << n;
        EXPECT_FALSE(j->get);
        EXPECT_TRUE(j->dt.IsZero());
        EXPECT_FALSE(j->title.empty());
        EXPECT_FALSE(j->cont.empty());
    }
    EXPECT_EQ(r->GetJisseki(23), nullptr);
    EXPECT_EQ(r->GetJisseki(0), nullptr);
}

TEST_F(RRankData, RecordsTableRules) {
    rRankData r;
    // Numbers that are not numbers read as 0; a blank line of a one-column table is a row.
    r.JissekiDataLoad("TYPE\tNUMB\tTITLE\tCONT\tNOTE\n1\t7\tA\tB\tx\nz\tq\t\t\t\n");
    ASSERT_EQ(r.jisList.size(), 2u);
    EXPECT_EQ(r.jisList[0]->numb, 7);
    EXPECT_EQ(r.jisList[1]->type, 0);
    EXPECT_EQ(r.jisList[1]->numb, 0);
    EXPECT_EQ(r.jisList[1]->title, "");

    // The blank line has one cell where four are named. The row before it is sound but must not be
    // added either, so all rows are checked before the list is touched.
    EXPECT_THROW(r.JissekiDataLoad("TYPE\tNUMB\tTITLE\tCONT\n1\t2\tA\tB\n\n"), data::TableError);
    // Fails because CONT is missing from the heading, although the row has as many cells as the
    // heading.
    EXPECT_THROW(r.JissekiDataLoad("TYPE\tNUMB\tTITLE\n1\t2\tA\n"), data::TableError);
    EXPECT_EQ(r.jisList.size(), 2u); // a failed load appends nothing
}

TEST_F(RRankData, UnreadableStoredTextIsKept) {
    prefs.setString("rRankData", "@@@");
    auto r = rRankData::MyLoad(ctx());
    EXPECT_EQ(r->jisList.size(), 22u);
    EXPECT_EQ(prefs.getString("rRankData.unreadable.20270314092653"), "@@@");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"rRankData\""));
}

// The packaged tables, read through the first-run set-up, hold what the game's rules need.
using PackagedTables = DataTest;

TEST_F(PackagedTables, BugMasterServesEveryRule) {
    auto d = dData::MyLoad(ctx());
    // The table is written with a decimal point, so its numbers are read by fixed rules and not by
    // those of the device.
    const auto culture = data::NumberCulture::Invariant();
    const std::set<std::string> bosses = {"kwg59", "btf81", "btl65", "btl30", "btf35", "kwg85",
                                          "kwg4",  "btl57", "btf58", "btf80", "kwg70", "btl80",
                                          "kwg67", "btl75", "btl86", "btl9",  "btf47", "kwg40"};
    std::set<std::string> imgs, ids;
    std::map<std::string, int> families;
    std::map<int, int> byRarity;
    std::set<std::string> types;
    std::map<int, std::pair<double, int>> attackByRarity;
    for (const auto& b : d->Master) {
        const std::string img = *b->IMG;
        EXPECT_TRUE(imgs.insert(img).second) << "image twice: " << img;
        EXPECT_TRUE(ids.insert(*b->TYPE_ID).second) << "TYPE_ID twice: " << *b->TYPE_ID;
        families[img.substr(0, 3)]++;
        // The count was raised on the line above, so the seventh row of the family "btl" must be
        // "btl7". This catches gaps, repeats and rows out of order.
        EXPECT_EQ(img.substr(3), std::to_string(families[img.substr(0, 3)])) << "numbered in order";
        EXPECT_FALSE(b->TYPE_NAME->empty());
        EXPECT_FALSE(b->TYPE_NAME_EN->empty());
        const int r = DataMng::ic(b->RARE, culture);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 10);
        byRarity[r]++;
        types.insert(*b->BTL_TYPE);
        for (const auto* v : {&b->BASE_STMN, &b->BASE_OFFE, &b->ADD_STMN, &b->ADD_OFFE})
            EXPECT_GT(DataMng::fc(*v, culture), 0.0f) << img;
        // Sum and count are kept per rarity, and the averages are formed after the loop.
        attackByRarity[r].first += DataMng::fc(b->BASE_OFFE, culture);
        attackByRarity[r].second++;
        // Every row can be owned (the last record asks for all 307): captured up to rarity 7, drawn
        // from eggs at rarities 4 to 9, rarity 10 only as a captured boss.
        if (r == 10) {
            // The image must be in the boss list above, so a new row of rarity 10 needs an entry
            // there as well.
            EXPECT_TRUE(bosses.count(img)) << img << " cannot be obtained";
        }
    }
    EXPECT_EQ(d->Master.size(), 307u);
    // The three families add up to the total: 98 + 111 + 98 = 307.
    EXPECT_EQ(families, (std::map<std::string, int>{{"btf", 98}, {"btl", 111}, {"kwg", 98}}));
    // Reading a rarity that no row has adds an entry of 0 to the map, so a missing one fails here.
    for (int r = 1; r <= 10; ++r)
        EXPECT_GT(byRarity[r], 0) << "rarity " << r;
    EXPECT_GE(byRarity[1] + byRarity[2] + byRarity[3] + byRarity[4], 60); // rank 3, stages 11-15
    EXPECT_EQ(types, (std::set<std::string>{"1", "2", "3", "4"}));
    for (const auto& img : bosses)
        EXPECT_NE(d->BugInf(img), nullptr) << img;
    EXPECT_EQ(d->BugInf("btl111")->RARE, "1");
    // Starts at 2 because each average is compared with the one below it; equal averages fail as
    // well.
    for (int r = 2; r <= 10; ++r)
        EXPECT_GT(attackByRarity[r].first / attackByRarity[r].second,
                  attackByRarity[r - 1].first / attackByRarity[r - 1].second)
            << "rarity " << r << " should hit harder on average";
}

TEST_F(PackagedTables, RecordsTableHoldsTheTwentyTwoRecords) {
    auto r = rRankData::MyLoad(ctx());
    ASSERT_EQ(r->jisList.size(), 22u);
    // The position in the list must match too: record n stands at index n - 1, which a lookup by
    // number would not show.
    for (int n = 1; n <= 22; ++n)
        EXPECT_EQ(r->jisList[static_cast<std::size_t>(n - 1)]->numb, n);
}

} // namespace
} // namespace game::testing
