// Messages, language choice, the two scene set-up passes, toasts and number texts.
#include "framework/Base.h"

#include "framework/FontNoChange.h"
#include "framework/StartHidden.h"
#include "framework/_ComMessage.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace game {

namespace {

constexpr const char* kMessageTable = "Data/MSG_MASTER";
// Written into fontPath as the name of the font, while the constant below is what gets loaded.
// fontNameOf turns this one into "Arial".
constexpr const char* kBuiltinFontName = "Arial.ttf";
// The description of the built-in font among the packed fonts.
constexpr const char* kBuiltinFontPath = "Font/Arial";

// Replaces from left to right without reading its own output again: the position moves past the
// inserted text, so a replacement that contains the search text cannot loop.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty search text would match at each position and the loop would not end.
    if (from.empty())
        return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

// White space as a reader sees it: ASCII spaces and controls, the no-break space and the ideographic
// space that Japanese texts use.
bool isBlank(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        // std::isspace needs a value in the range of unsigned char; the bytes of UTF-8 text can be
        // negative as plain char.
        const unsigned char c = static_cast<unsigned char>(s[k]);
        if (std::isspace(c)) {
            ++k;
        } else if (s.compare(k, 2, "\xC2\xA0") == 0) {
            k += 2;
        } else if (s.compare(k, 3, "\xE3\x80\x80") == 0) {
            k += 3;
        } else {
            return false;
        }
    }
    // An empty text ends up here too and counts as blank.
    return true;
}

// Lines end at a line feed, a carriage return or both; a final line break opens no empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t k = 0;
    while (k < text.size()) {
        std::size_t end = text.find_first_of("\r\n", k);
        if (end == std::string::npos) {
            lines.push_back(text.substr(k));
            break;
        }
        // Empty lines in the middle are kept as empty strings, so an index into the result still
        // matches the line in the file: "a\r\n\r\nb" gives "a", "" and "b".
        lines.push_back(text.substr(k, end - k));
        k = end + 1;
        // A carriage return followed by a line feed is one break; without this step such files
        // would get an empty line after each real one.
        if (text[end] == '\r' && k < text.size() && text[k] == '\n')
            ++k;
    }
    return lines;
}

// Gives one cell more than the line has tabs, empty cells included: "a\t\tb" gives "a", "" and
// "b", a final tab gives an empty last cell, and an empty line gives one empty cell.
std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t k = 0;
    while (true) {
        std::size_t tab = line.find('\t', k);
        if (tab == std::string::npos) {
            cells.push_back(line.substr(k));
            return cells;
        }
        cells.push_back(line.substr(k, tab - k));
        k = tab + 1;
    }
}

// The ids of the message table in the order the table lists them (the table itself is keyed).
std::vector<std::string>& messageIdOrder() {
    // Shared by three places: Msg clears it before loading, parseMessageTable appends to it, and
    // OneTimeEvent reads it to find the ids that are also node names.
    static std::vector<std::string> order;
    return order;
}

// The name a font goes by: its description's name, else the last part of the path without ".ttf".
std::string fontNameOf(const engine::Text& t) {
    if (t.font)
        return t.font->name;
    std::string n = t.fontPath;
    if (auto slash = n.find_last_of('/'); slash != std::string::npos)
        n = n.substr(slash + 1);
    // The length test leaves a bare ".ttf" as it is, so the name does not become empty.
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".ttf") == 0)
        n.resize(n.size() - 4);
    return n;
}

// A path alone counts as a font. After a failed load the path remains without a font object, and
// fontNameOf then reads the name from the path.
bool hasFont(const engine::Text& t) {
    return t.font != nullptr || !t.fontPath.empty();
}

void setFont(engine::Engine& eng, engine::Text& t, const std::string& path, const std::string& resourcePath) {
    // Both parts must hold to skip the load. A text whose earlier load failed has the path but no
    // font, so the next pass tries again.
    if (t.fontPath == path && t.font)
        return;
    t.fontPath = path;
    try {
        t.font = eng.resources().loadFont(resourcePath);
    } catch (const std::exception& e) {
        // The renderer falls back on its default face; the path still tells which font was meant.
        t.font = nullptr;
        engine::Log::warning(std::string("font \"") + resourcePath + "\": " + e.what());
    }
}

bool isJapanese(engine::Engine& eng) {
    return eng.device().systemLanguage() == "Japanese";
}

// The first line names the columns, and each later line becomes a map from column name to cell,
// stored under its "ID" cell. Surplus cells are dropped; a short line lacks the later columns,
// which Msg treats differently from an empty cell. A line without an ID cell throws, and the rows
// stored before it stay in out.
void parseMessageTable(const std::string& text,
                       std::map<std::string, std::map<std::string, std::string>>& out) {
    const std::vector<std::string> lines = splitLines(text);
    if (lines.empty())
        return;
    const std::vector<std::string> columns = splitCells(lines[0]);
    const auto idCol = std::find(columns.begin(), columns.end(), "ID");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::vector<std::string> cells = splitCells(lines[k]);
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < columns.size() && c < cells.size(); ++c)
            row[columns[c]] = cells[c];
        auto id = row.find("ID");
        if (idCol == columns.end() || id == row.end())
            throw std::runtime_error(std::string(kMessageTable) + ": line " + std::to_string(k + 1) +
                                     " has no \"ID\" cell");
        // Copied out because the row that holds it is moved into the table below.
        std::string key = id->second;
        // Tested before the row is stored. A repeated id keeps its first place in the order, while
        // its later row replaces the earlier one.
        if (out.find(key) == out.end())
            messageIdOrder().push_back(key);
        out[key] = std::move(row);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Messages

std::string Base::Msg(const std::string& code, const std::string& def) {
    // The try spans loading and lookup, so a bad table or a row without a usable column ends as a
    // logged error and the default, not as an exception in the calling script.
    try {
        engine::Engine& eng = engine::Engine::current();
        if (!_msgTbl) {
            // Tried once per process whatever happens: a table that failed half-way keeps its rows.
            _msgTbl.emplace();
            messageIdOrder().clear();
            std::optional<std::string> text = eng.resources().loadText(kMessageTable);
            if (!text)
                return "";
            parseMessageTable(*text, *_msgTbl);
        }
        auto row = _msgTbl->find(code);
        if (row == _msgTbl->end())
            return def;
        const std::string lang = LangDebug ? DebugLang : eng.device().systemLanguage();
        // A cell that is present but empty is still an answer and gives "". The fallback is
        // reached when the row has no cell for this language. Line breaks are written in the cell
        // as a backslash and an n.
        if (auto cell = row->second.find(lang); cell != row->second.end())
            return replaceAll(cell->second, "\\n", "\n");
        // The throw below is caught in this same function, so the caller gets def.
        auto fallback = row->second.find("Default");
        if (fallback == row->second.end())
            throw std::runtime_error("message \"" + code + "\" has neither \"" + lang + "\" nor \"Default\"");
        // The fallback column was written with yen signs for its line-break marks; only their doubled
        // form is folded, backslash pairs stay as written.
        return replaceAll(fallback->second, "\xC2\xA5\xC2\xA5n", "\xC2\xA5n");
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Msg(") + code + "): " + e.what());
        return def;
    }
}

// An unknown code gives an empty text, which looks the same as a message that is empty in the
// table.
std::string Base::Msg(const std::string& code) {
    return Msg(code, "");
}

std::string Base::Lan(const std::string& jp, const std::string& en) {
    // The debug switch gives the English text whatever DebugLang holds; Msg, in contrast, looks up
    // the DebugLang column.
    if (LangDebug)
        return en;
    return engine::Engine::current().device().systemLanguage() == "Japanese" ? jp : en;
}

void Base::SetComm(const std::string& id, const std::string& code, const std::string& def) {
    // Searched anew on each call. GO would keep an earlier miss for this script and not see a node
    // created later.
    engine::Node n = engine().find(id);
    if (!n)
        return;
    if (auto* t = n->get<engine::Text>())
        t->text = Msg(code, def);
}

// ---------------------------------------------------------------------------------------------------
// The rules both set-up passes apply node by node

namespace {

// The node's name doubles as its message id: a Text on a node named "_Start" gets the message
// "_Start" if that id is in names.
void messageTextRule(engine::SceneNode& n, const std::vector<std::string>& names) {
    auto* t = n.get<engine::Text>();
    if (!t)
        return;
    if (std::find(names.begin(), names.end(), n.name()) == names.end())
        return;
    // The empty default makes a failed lookup blank, so it too leaves the scene's text alone.
    std::string msg = Base::Msg(n.name(), "");
    // A blank message leaves the text the scene gave the node.
    if (!isBlank(msg))
        t->text = std::move(msg);
}

} // namespace

// Gives the node the game font unless it carries FontNoChange or already uses one of the three
// fonts named below.
void Base::fontRule(engine::SceneNode& n) {
    auto* t = n.get<engine::Text>();
    if (!t || n.script<FontNoChange>())
        return;
    const std::string path = "Font/" + FontName;
    // Done first so that the name check has a font to read. If the load succeeded and the name is
    // not among the three, the second setFont returns at once.
    if (!hasFont(*t))
        setFont(engine(), *t, path, path);
    const std::string name = fontNameOf(*t);
    if (name != "BestTen-DOT" && name != "nikumaru" && name != "nicoca_v1")
        setFont(engine(), *t, path, path);
}

// Has no exceptions: neither FontNoChange nor the three font names that fontRule keeps are looked
// at here.
void Base::builtinFontRule(engine::SceneNode& n) {
    if (auto* t = n.get<engine::Text>())
        setFont(engine(), *t, kBuiltinFontName, kBuiltinFontPath);
}

void Base::volumeRule(engine::SceneNode& n) {
    auto* src = n.get<engine::AudioSource>();
    if (!src)
        return;
    src->volume = storedVolumeFor(n);
}

// ---------------------------------------------------------------------------------------------------
// Set-up passes

void Base::OneTimeEvent() {
    try {
        if (Node rt = GO("_RightTopObject"))
            rt->setPosition(CamRightTop());
        if (Node lt = GO("_LeftTopObject")) {
            // The left top corner is put together from the two known ones: with left bottom (-3,
            // -5) and right top (3, 5) it is (-3, 5).
            glm::vec3 lb = CamLeftBottom();
            glm::vec3 rtc = CamRightTop();
            lt->setPosition({lb.x, rtc.y, 0.f});
        }
        // Built once and kept even when empty. The Msg call is there for its side effect: it loads
        // the table, which fills messageIdOrder.
        if (!_MsgNames) {
            Msg("dummy", "dummy");
            std::vector<std::string> names;
            for (const std::string& id : messageIdOrder())
                if (!id.empty() && id[0] == '_')
                    names.push_back(id);
            _MsgNames = std::move(names);
        }
        // Set before the walk, so it stays true even if a node's rule throws and ends the pass
        // early.
        _oneTimeFlg = true;
        for (const Node& h : engine().allNodes()) {
            engine::SceneNode* n = h.get();
            if (!n)
                continue;
            // Hidden nodes still go through the three rules, so they have their text, font and
            // volume when they are shown later.
            if (n->script<StartHidden>())
                n->setActive(false);
            messageTextRule(*n, *_MsgNames);
            fontRule(*n);
            volumeRule(*n);
        }
    } catch (const std::exception& e) {
        engine::Log::info(e.what());
    }
}

// Does two separate things: it places and hides the corner anchors, which are looked up by name
// and not under gm, then applies the node rules to what GetMyChild gives for gm. The Alert forms
// call it on each new toast.
void Base::MyOneTimeEvent(Node gm) {
    // The two flags pick the edges: "RightBottom" with true and false takes x from the right top
    // corner and y from the left bottom one.
    struct Anchor {
        const char* name;
        bool rightX;
        bool topY;
    };
    static const Anchor anchors[] = {
        {"LeftTop", false, true}, {"LeftTop2", false, true},    {"RightBottom", true, false},
        {"RightTop", true, true}, {"LeftBottom", false, false},
    };
    for (const Anchor& a : anchors) {
        try {
            // GO remembers a miss, so an anchor created after this script's first call is not
            // picked up by later ones.
            Node n = GO(a.name);
            if (!n)
                continue;
            glm::vec3 lb = CamLeftBottom();
            glm::vec3 rt = CamRightTop();
            // Anchors keep their own depth so UI anchors stay on the canvas plane.
            n->setPosition({a.rightX ? rt.x : lb.x, a.topY ? rt.y : lb.y, n->position().z});
            SetAlpha(n, 0.f);
        } catch (...) {
            // A broken anchor must not stop the others.
        }
    }
    try {
        // On a device whose language is not Japanese, FontChange swaps to the built-in font;
        // otherwise the game font rule applies.
        const bool builtin = FontChange && !isJapanese(engine());
        for (const Node& h : GetMyChild(gm)) {
            engine::SceneNode& n = *h;
            // The names are built in OneTimeEvent; as long as there are none, texts keep what they
            // have.
            if (_MsgNames)
                messageTextRule(n, *_MsgNames);
            if (builtin)
                builtinFontRule(n);
            else
                fontRule(n);
            volumeRule(n);
        }
    } catch (const std::exception& e) {
        engine::Log::info(e.what());
    }
}

// ---------------------------------------------------------------------------------------------------
// Toasts

namespace {

engine::RectTransform& uiRect(engine::SceneNode& n) {
    if (auto* r = n.get<engine::RectTransform>())
        return *r;
    return n.add<engine::RectTransform>();
}

// Expects a live node. A canvas without a RectTransform gives 0, and the toast then gets no width.
float widthOf(const Base::Node& canvasNode) {
    if (auto* r = canvasNode->get<engine::RectTransform>())
        return r->size().x;
    return 0.f;
}

} // namespace

// Builds a strip as wide as the canvas, with the text as its child and, if a sprite is given, an
// icon above the text.
Base::Node Base::Alert(const Sprite& sp, const std::string& com) {
    Node canvasNode = GO("Canvas");
    const float w = widthOf(canvasNode);

    Node alert = engine().createNode("alert", canvasNode);
    uiRect(*alert).sizeDelta = {w, 50.f};
    alert->setLocalScale({1.f, 1.f, 0.f});
    alert->setLocalPosition({0.f, 0.f, 0.f});
    alert->add<engine::Image>();
    alert->addScript<_ComMessage>().Alf(3.f);

    Node text = engine().createNode("alertcom", alert);
    uiRect(*text).sizeDelta = {w, 75.f};
    text->setLocalScale({1.f, 1.f, 0.f});
    text->setLocalPosition({0.f, -12.f, 0.f});
    auto& t = text->add<engine::Text>();
    t.text = com;
    t.color = toColor("#000000", 1.f);
    t.fontSize = 20;
    t.alignment = engine::TextAnchor::MiddleCenter;

    // Without an icon the text moves back to the middle; the lowered position above only makes
    // room for the picture.
    if (!sp) {
        text->setLocalPosition({0.f, 0.f, 0.f});
    } else {
        Node icon = engine().createNode("alerticn", alert);
        uiRect(*icon).sizeDelta = {75.f, 75.f};
        icon->setLocalScale({1.f, 1.f, 0.f});
        icon->setLocalPosition({0.f, 37.f, 0.f});
        icon->add<engine::Image>().sprite = sp;
    }
    // Runs last, once the children exist, so the font rule can reach the text. "alertcom" does not
    // begin with "_", so the message rule leaves com in place.
    MyOneTimeEvent(alert);
    return alert;
}

Base::Node Base::Alert(const std::string& com, float height) {
    return Alert(com, height, "Canvas");
}

// The caller sets the height here and the text box takes the same size as the strip, so the text
// is centred without an offset.
Base::Node Base::Alert(const std::string& com, float height, const std::string& canvasName) {
    Node canvasNode = GO(canvasName);
    const float w = widthOf(canvasNode);

    Node alert = engine().createNode("alert", canvasNode);
    uiRect(*alert).sizeDelta = {w, height};
    alert->setLocalScale({1.f, 1.f, 0.f});
    alert->setLocalPosition({0.f, 0.f, 0.f});
    alert->add<engine::Image>();
    alert->addScript<_ComMessage>().Alf(3.f);

    Node text = engine().createNode("alertcom", alert);
    uiRect(*text).sizeDelta = {w, height};
    text->setLocalScale({1.f, 1.f, 0.f});
    text->setLocalPosition({0.f, 0.f, 0.f});
    auto& t = text->add<engine::Text>();
    t.text = com;
    t.color = toColor("#000000", 1.f);
    t.fontSize = 20;
    t.alignment = engine::TextAnchor::MiddleCenter;
    // As the height varies, the text size may vary between these two bounds; the form with a
    // sprite sets just the fixed size 20.
    t.bestFit = true;
    t.minSize = 20;
    t.maxSize = 100;

    MyOneTimeEvent(alert);
    return alert;
}

// ---------------------------------------------------------------------------------------------------
// Number texts

std::string Base::Kanma(int val) const {
    return engine().device().formatInteger(static_cast<std::int64_t>(val));
}

std::string Base::Kanma(float val) const {
    // The cast selects the floating-point form of formatInteger, so how a fraction is rounded is
    // left to the device.
    return engine().device().formatInteger(static_cast<double>(val));
}

std::string Base::Kval(int val) const {
    const auto& dev = engine().device();
    // Millions are tested first, or 2500000 would come out in thousands. Both limits are
    // exclusive: 1000 stays "1000" and 1000000 is still shown in K. Negative values pass both
    // tests and are written in full.
    if (val > 1000000)
        return dev.formatFixed(static_cast<float>(val) / 1000000.f, 1) + "M";
    if (val > 1000)
        return dev.formatFixed(static_cast<float>(val) / 1000.f, 1) + "K";
    return std::to_string(val);
}

// Repeats h r times, so 3 and "*" give "***"; zero or a negative count gives an empty text.
std::string Base::Rare(int r, const std::string& h) const {
    std::string out;
    for (int k = 0; k < r; ++k)
        out += h;
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Tables and the version text

std::vector<std::map<std::string, std::string>> Base::DataLoad(const std::string& fname) {
    // Reads the table anew on each call and keeps nothing. Unlike Msg, it lets a missing table or
    // a short line reach the caller as an exception.
    std::optional<std::string> text = engine().resources().loadText(fname);
    if (!text)
        throw std::runtime_error("DataLoad: no table \"" + fname + "\"");
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> columns;
    bool header = true;
    for (const std::string& line : splitLines(*text)) {
        // Tabs count as blank, so a line of nothing but tabs is skipped and does not become a row
        // of empty cells.
        if (isBlank(line))
            continue;
        std::vector<std::string> cells = splitCells(line);
        // The first line that is not blank is the header, even if blank lines come before it.
        if (header) {
            columns = std::move(cells);
            header = false;
            continue;
        }
        // Trailing empty cells need their tabs: with three columns, "1\tSword" has two cells and
        // throws, while "1\tSword\t" has three and passes. Cells beyond the columns are ignored.
        if (cells.size() < columns.size())
            throw std::runtime_error("DataLoad: \"" + fname + "\" has a line with " +
                                     std::to_string(cells.size()) + " cells of " +
                                     std::to_string(columns.size()));
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < columns.size(); ++c)
            row[columns[c]] = cells[c];
        rows.push_back(std::move(row));
    }
    return rows;
}

// txt is the name of the node that shows the version, not the text to show. The node must exist
// and carry a Text.
void Base::SetVersionInfo(const std::string& txt) {
    GO(txt)->require<engine::Text>().text = "Version." + engine().device().version;
}

} // namespace game
