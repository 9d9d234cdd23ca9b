/*
 * Pins down the exact text in which the save objects are stored: an XML document wrapped in
 * Base64. Some tests compare whole documents with golden files or a literal, others save and load
 * awkward values and compare the fields, and one reads a document laid out differently from what
 * the writer produces. The last two test the date text and the Base64 coding on their own. Most
 * round trips also save the loaded object again, because equal bytes cover fields that no line
 * checks by name.
 */
#include "data_fixture.h"

#include "data/xml_form.h"

#include <climits>
#include <cstdlib>

namespace game::testing {
namespace {

using data::DecodeBase64;
using data::EncodeBase64;

// Compares the stored document with a golden file; BUGSLING_UPDATE_GOLDEN=1 rewrites the file.
void expectGolden(const std::string& stored, const std::string& name) {
    const std::string path = sourcePath("tests/data/golden/" + name);
    const std::string doc = DecodeBase64(stored);
    // The variable's presence is what counts, so setting it to 0 or to nothing also rewrites the
    // file.
    if (std::getenv("BUGSLING_UPDATE_GOLDEN")) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read again below. The comparison therefore still runs after a
        // rewrite and shows whether the write succeeded.
        std::ofstream(path, std::ios::binary) << doc;
    }
    const std::string golden = readFile(path);
    // readFile returns an empty text for a missing file, so this tells a missing file from a
    // differing one. The assertion leaves this helper but not the calling test.
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    EXPECT_EQ(doc, golden) << "stored document differs from " << path;
    // Encoding the golden document again must give the stored text itself, so the Base64 form is
    // fixed too, including its lack of line breaks or other variation.
    EXPECT_EQ(stored, EncodeBase64(golden));
}

using StoredForm = DataTest;

TEST_F(StoredForm, FirstRunSaveDataMatchesGoldenAndRoundTrips) {
    dData::MyLoad(ctx());
    const std::string stored = prefs.getString("dData");
    expectGolden(stored, "dData_first_run.xml");

    // Load, save again: the same bytes.
    auto again = DataMng::Load<dData>(prefs);
    // Load receives nothing but the settings, so whatever the second save writes must have come
    // from the stored text.
    again->MySave(prefs);
    EXPECT_EQ(prefs.getString("dData"), stored);
}

TEST_F(StoredForm, RecordsWithOneEarnedRecordMatchGoldenAndRoundTrip) {
    auto r = rRankData::MyLoad(ctx());
    auto j = r->GetJisseki(7);
    // Stops the test here if the packaged table has no record 7, since the next lines write
    // through the pointer.
    ASSERT_NE(j, nullptr);
    j->get = true;
    j->dt = DateTime::FromLocal(engine::LocalDateTime{2027, 3, 14, 9, 26, 53, 250, 540});
    r->rankPoint = 1520;
    r->WeekKey = "27_11";
    r->RankingDataWeek = "1,27_11,0123abcd,1520,AAA@@@";
    r->MySave(prefs);
    const std::string stored = prefs.getString("rRankData");
    expectGolden(stored, "rRankData_one_record.xml");

    auto again = rRankData::MyLoad(ctx());
    EXPECT_EQ(again->GetJisseki(7)->dt, j->dt);
    // A record that was not earned must come back with the zero date, not with the date of its
    // neighbour or of the load.
    EXPECT_TRUE(again->GetJisseki(8)->dt.IsZero());
    again->MySave(prefs);
    EXPECT_EQ(prefs.getString("rRankData"), stored);
}

TEST_F(StoredForm, DocumentShape) {
    dData d;
    d.coin = -5;
    auto b = std::make_shared<BugInfo>();
    b->IMG = "btl1";
    // An empty text and an unset one are stored differently: RARE is set to "" and appears as an
    // empty element, while text fields left unset, such as TYPE_NAME, do not appear at all.
    b->RARE = "";
    d.Master.push_back(b);
    // The second inner list is empty and must still be written, as <ArrayOfInt />; dropping it
    // would shift the index of the lists after it.
    d.ClierList = {{1, 0}, {}};
    const std::string doc = DecodeBase64(DataMng::LoadAsString(d));
    // Everything in this literal is part of the format: the byte order mark, the two-space
    // indentation, plain line feeds, the order of the elements and the line end after the root. It
    // also fixes default values, such as lvl 1 and the user name AAA.
    const std::string expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<dData>\n"
                                 "  <AdmCoinData />\n"
                                 "  <AdmGachaDate />\n"
                                 "  <coin>-5</coin>\n"
                                 "  <backcoin>0</backcoin>\n"
                                 "  <battleCount>0</battleCount>\n"
                                 "  <gachaCount>0</gachaCount>\n"
                                 "  <Master>\n"
                                 "    <BugInfo>\n"
                                 "      <IMG>btl1</IMG>\n"
                                 "      <RARE />\n"
                                 "      <FLG>false</FLG>\n"
                                 "      <slot>0</slot>\n"
                                 "      <lvl>1</lvl>\n"
                                 "      <nxtLvl>1</nxtLvl>\n"
                                 "      <bsNxtLvl>1</bsNxtLvl>\n"
                                 "      <prmAtk>0</prmAtk>\n"
                                 "      <prmLife>0</prmLife>\n"
                                 "      <prmWait>0</prmWait>\n"
                                 "    </BugInfo>\n"
                                 "  </Master>\n"
                                 "  <stageLst1 />\n"
                                 "  <stageLst2 />\n"
                                 "  <stageLst3 />\n"
                                 "  <stageLst4 />\n"
                                 "  <stageLst5 />\n"
                                 "  <stageLst6 />\n"
                                 "  <ClierList>\n"
                                 "    <ArrayOfInt>\n"
                                 "      <int>1</int>\n"
                                 "      <int>0</int>\n"
                                 "    </ArrayOfInt>\n"
                                 "    <ArrayOfInt />\n"
                                 "  </ClierList>\n"
                                 "  <USERID />\n"
                                 "  <USERNAME>AAA</USERNAME>\n"
                                 "</dData>\n";
    EXPECT_EQ(doc, expected);
}

TEST_F(StoredForm, AwkwardValuesSurviveARoundTrip) {
    dData d;
    // XML readers turn a raw carriage return and line feed into a single line feed, so the writer
    // has to store the carriage return in another way for this name to survive.
    d.USERNAME = "<&>\"' \r\n\tx";
    // Text made of blanks alone must not be mistaken for indentation between elements.
    d.AdmCoinData = "   ";
    d.coin = INT_MIN;
    d.backcoin = INT_MAX;
    auto b = std::make_shared<BugInfo>();
    b->TYPE_NAME = "ヘラクレスオオカブト";
    b->TYPE_NAME_EN = "";
    d.Master = {b, std::make_shared<BugInfo>()};
    d.stageLst3 = {std::make_shared<StageInf>(StageInf{2, 1}), std::make_shared<StageInf>(StageInf{1, 0})};
    // With 15 rows of 6 and a 1 in the very last cell, a lost row or a shortened list can't go
    // unnoticed.
    d.ClierList.assign(15, std::vector<int>(6, 0));
    d.ClierList[14][5] = 1;

    auto back = data::FromStoredText<dData>(DataMng::LoadAsString(d));
    EXPECT_EQ(back->USERNAME, d.USERNAME);
    EXPECT_EQ(back->AdmCoinData, d.AdmCoinData);
    EXPECT_EQ(back->coin, INT_MIN);
    EXPECT_EQ(back->backcoin, INT_MAX);
    ASSERT_EQ(back->Master.size(), 2u);
    EXPECT_EQ(*back->Master[0], *b);
    EXPECT_EQ(*back->Master[1], BugInfo{});
    ASSERT_EQ(back->stageLst3.size(), 2u);
    EXPECT_EQ(*back->stageLst3[0], (StageInf{2, 1}));
    EXPECT_EQ(back->ClierList, d.ClierList);
    // Comparing the stored texts also covers what is not checked above, such as the second entry
    // of stageLst3.
    EXPECT_EQ(DataMng::LoadAsString(*back), DataMng::LoadAsString(d));
}

// Every text field stores any bytes and reads back exactly: NULs and other control characters, what
// looks like markup or an entity, white space at the ends, bytes that are no UTF-8.
TEST_F(StoredForm, AnyTextOfTheRecordsObjectReadsBackExactly) {
    using namespace std::string_literals;
    std::string everyByte;
    // The counter is an int because a char type could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    // The s suffix keeps the full length of a literal; built from a plain char pointer, the first
    // text would stop at the NUL after "Ann". The literal with E3 is split because a hex escape
    // takes every hex digit that follows, and "AB" would become part of it.
    const std::string texts[] = {
        "1,w,u1,500,Ann\0@@@2,w,u2,400,Bob@@@3,w,u3,300,Cy"s,
        "\0"s,
        "\0\0 x \0"s,
        everyByte,
        "&#00; &amp; &lt;b&gt; &#x41; &unknown; & &#; &#xZZ;",
        "<a>]]></a>",
        " \r\n \t",
        "\xE3"
        "AB"
        "\xFF\xFE",
        "ヘラクレス 🪲",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        rRankData r;
        r.RankingDataAll = text;
        // The added "w" makes this field differ from RankingDataAll, so mixing up the two would
        // show.
        r.RankingDataWeek = text + "w";
        r.WeekKey = text;
        auto j = std::make_shared<Jisseki>();
        j->title = text;
        r.jisList = {j};
        DataMng::Save(r, prefs);
        auto back = DataMng::Load<rRankData>(prefs);
        EXPECT_EQ(back->RankingDataAll, text);
        EXPECT_EQ(back->RankingDataWeek, text + "w");
        EXPECT_EQ(back->WeekKey, text);
        ASSERT_EQ(back->jisList.size(), 1u);
        EXPECT_EQ(back->jisList[0]->title, text);
        EXPECT_EQ(DataMng::LoadAsString(*back), prefs.getString("rRankData"));
    }
}

TEST_F(StoredForm, DocumentsOfOtherWritersAreRead) {
    // Namespace declarations, comments, CDATA, a processing instruction, CRLF line ends and tab
    // indentation carry no meaning; character references stand for their character.
    const std::string doc =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<dData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
        "\t<!-- written elsewhere -->\r\n"
        "\t<?tool keep?>\r\n"
        "\t<coin> 1&#50; </coin>\r\n"
        "\t<USERNAME>A<![CDATA[<B>&amp;]]>C&#xD;&#x1F41E;&quot;&apos;</USERNAME>\r\n"
        "\t<stageLst2>\r\n\t\t<StageInf><status>2</status><!-- x --></StageInf>\r\n"
        "\t\t<Other><status>1</status></Other>\r\n\t</stageLst2>\r\n"
        "\t<ClierList><ArrayOfInt><int>1</int><long>5</long><int>0</int></ArrayOfInt></ClierList>\r\n"
        "</dData>\r\n";
    // In coin, &#50; is the digit 2, and the blanks around the number are ignored, which gives 12.
    // Inside CDATA nothing is decoded, so &amp; stays five characters there, while the references
    // after it become a carriage return, a four-byte UTF-8 character and two quotes.
    auto d = data::FromStoredText<dData>(EncodeBase64(doc));
    EXPECT_EQ(d->coin, 12);
    EXPECT_EQ(d->USERNAME, "A<B>&amp;C\r\xF0\x9F\x90\x9E\"'");
    // Elements with an unexpected name are skipped rather than read as items: Other adds no stage,
    // and the long between the two ints leaves {1, 0}.
    ASSERT_EQ(d->stageLst2.size(), 1u);
    EXPECT_EQ(d->stageLst2[0]->status, 2);
    EXPECT_EQ(d->ClierList, (std::vector<std::vector<int>>{{1, 0}}));
}

TEST(DateTimeText, StoredForms) {
    // The fraction counts units of 100 nanoseconds and loses its trailing zeros: 2500000 becomes
    // .25 and 10 becomes .000001, while 0 writes no point at all. The offset is in minutes, so
    // -210 is -03:30. The kind decides the ending: none for the default value, Z for Utc, and a
    // numeric offset for Local even when it is zero.
    struct Case {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime{}, "0001-01-01T00:00:00"},
        {DateTime{2027, 3, 14, 9, 26, 53, 2500000, DateTime::Kind::Local, 540},
         "2027-03-14T09:26:53.25+09:00"},
        {DateTime{2027, 12, 31, 23, 59, 59, 1234567, DateTime::Kind::Local, -210},
         "2027-12-31T23:59:59.1234567-03:30"},
        {DateTime{2028, 2, 29, 0, 0, 0, 10, DateTime::Kind::Utc, 0}, "2028-02-29T00:00:00.000001Z"},
        {DateTime{2027, 1, 1, 0, 0, 0, 0, DateTime::Kind::Local, 0}, "2027-01-01T00:00:00+00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToXmlText(), c.text);
        EXPECT_EQ(DateTime::FromXmlText(c.text), c.value) << c.text;
    }
    // Each text breaks one rule, for example a 29 February in a year that is not a leap year, a
    // one-digit month, an eighth fraction digit, or characters left over after the Z. The result
    // is an empty optional, not an exception.
    for (const char* bad : {"", "2027-02-29T00:00:00", "2027-1-01T00:00:00", "2027-01-01 00:00:00",
                            "2027-01-01T24:00:00", "2027-01-01T00:00:00.", "2027-01-01T00:00:00.12345678",
                            "2027-01-01T00:00:00+9:00", "2027-01-01T00:00:00Zx"})
        EXPECT_FALSE(DateTime::FromXmlText(bad).has_value()) << bad;
}

TEST(Base64Text, PaddingAndAlphabet) {
    // Lengths 0 to 5 cover each remainder of a division by three, and so each amount of padding.
    // The last string is given its length because it begins with a NUL.
    for (const std::string& bytes :
         std::vector<std::string>{"", "a", "ab", "abc", "abcd", "abcde", std::string("\0\xFF\x10", 3)})
        EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes) << EncodeBase64(bytes);
    EXPECT_EQ(EncodeBase64("ab"), "YWI=");
    EXPECT_EQ(EncodeBase64("a"), "YQ==");
    EXPECT_EQ(DecodeBase64("YW\nI=\r\n"), "ab"); // line breaks are not part of the text
    // In turn: a length that is no multiple of four, too much padding, a letter after padding, a
    // character outside the alphabet, and padding at the start.
    for (const char* bad : {"YWI", "Y===", "YQ=A", "YW!=", "=YWI"})
        EXPECT_THROW(DecodeBase64(bad), data::StoredFormError) << bad;
}

} // namespace
} // namespace game::testing
