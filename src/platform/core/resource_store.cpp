/*
 * Turns resource paths such as "Audio/pichu" into assets by searching a list of root folders in
 * order and trying the file suffixes of the wanted kind. The loaders share one path: fileFor()
 * finds the file, and when it finds none, checkKind() decides between an empty answer (nothing
 * there) and an AssetTypeError (a file of another kind is there). Found paths, textures, sprite
 * descriptions, fonts and node templates are kept in caches, while texts, sprites, audio clips and
 * materials are built anew at each call. Files with bad content end in AssetFormatError.
 * picturesNamedBy() stands apart: it follows references through JSON files with the roots it is
 * given and uses none of the caches.
 */
#include "platform/core/resource_store.h"

#include "platform/core/engine_internal.h"
#include "platform/core/scene_builder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

// The wording goes into the messages of checkKind(). The last return answers for a value outside
// the listed kinds.
const char* assetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Text:
        return "text";
    case AssetKind::Sprite:
        return "sprite";
    case AssetKind::AudioClip:
        return "audio clip";
    case AssetKind::Font:
        return "font";
    case AssetKind::Material:
        return "material";
    case AssetKind::NodeTemplate:
        return "node template";
    }
    return "asset";
}

namespace {

// One kind and the endings it may have on disk, in order of preference within a root. A null slot
// is unused and skipped, whereas "" is a real candidate, so the two must not be swapped. The order
// of the entries in kKinds is also the order in which kindsAt() lists kinds.
struct KindSuffixes {
    AssetKind kind;
    std::array<const char*, 4> suffixes;
};
// "" for text means the path itself, without any extension.
const KindSuffixes kKinds[] = {
    {AssetKind::Text, {".txt", ".csv", ".tsv", ""}},
    {AssetKind::Sprite, {".png", nullptr, nullptr, nullptr}},
    {AssetKind::AudioClip, {".wav", ".ogg", nullptr, nullptr}},
    {AssetKind::Font, {".font.json", nullptr, nullptr, nullptr}},
    {AssetKind::Material, {".material.json", nullptr, nullptr, nullptr}},
    {AssetKind::NodeTemplate, {".node.json", nullptr, nullptr, nullptr}},
};

// The size test comes first because the subtraction would wrap around for a suffix longer than the
// string.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A path given with the extension of a kind ("Fonts/x.font.json", "Audio/pichu.wav") resolves as is.
std::optional<AssetKind> kindOfExtension(std::string_view path) {
    // The test of *s leaves out the "" of text: every path ends with it, so each unknown extension
    // would count as text. The comparison is case-sensitive, and "x.json" has no kind although
    // "x.font.json" is a font.
    for (const auto& k : kKinds)
        for (const char* s : k.suffixes)
            if (s && *s && endsWith(path, s))
                return k.kind;
    return std::nullopt;
}

// Binary mode keeps the bytes as they are on disk, which the byte order mark test and the WAVE
// offsets rely on. An empty file gives an empty string: inserting nothing only sets the fail state
// of the stream, and str() still works.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw AssetFormatError("cannot open \"" + file.string() + "\"");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only parse errors are translated here, to add the file name. A file that cannot be opened
// already throws AssetFormatError from readAll(), which passes through.
nlohmann::json readJson(const fs::path& file) {
    try {
        return nlohmann::json::parse(readAll(file));
    } catch (const nlohmann::json::exception& e) {
        throw AssetFormatError("\"" + file.string() + "\" is not valid JSON: " + e.what());
    }
}

// Most significant byte first, as PNG stores numbers: 00 00 01 00 gives 256. The casts come before
// the shifts because a byte of 0x80 or more, promoted to int, would be shifted into the sign bit.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Width and height from the IHDR chunk, without decoding pixels.
void pngSize(const fs::path& file, int& w, int& h) {
    // The 24 bytes read are the signature (8), the chunk length (4), the chunk type (4), the width
    // at 16 and the height at 20. A PNG starts with its IHDR chunk, so no search is needed.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        throw AssetFormatError("\"" + file.string() + "\" is too short for a PNG");
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        throw AssetFormatError("\"" + file.string() + "\" is not a PNG file");
    w = static_cast<int>(be32(head + 16));
    h = static_cast<int>(be32(head + 20));
}

// Least significant byte first, as RIFF stores numbers: 44 AC 00 00 gives 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Channels, rate and length from a RIFF/WAVE header.
void wavInfo(const fs::path& file, AudioClip& clip) {
    // Walks the chunks up to "data" and takes the length as data bytes over bytes per second:
    // 352800 bytes at 176400 per second make 2 seconds. The length is set only when "fmt " came
    // before "data". A field whose chunk is not met keeps the value the clip came with.
    std::string data = readAll(file);
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        throw AssetFormatError("\"" + file.string() + "\" is not a WAVE file");
    // Skips "RIFF", the file size and "WAVE", four bytes each, to reach the first chunk.
    std::size_t pos = 12;
    std::uint32_t byteRate = 0;
    while (pos + 8 <= data.size()) {
        std::uint32_t size = le32(p + pos + 4);
        // A chunk's body starts 8 bytes after its own start, behind the name and the size. Within
        // "fmt " the channels lie 2 bytes in, the sample rate 4 and the byte rate 8, hence 10, 12
        // and 16. The second test keeps these reads inside the file.
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= data.size()) {
            clip.channels = le16(p + pos + 10);
            clip.frequency = static_cast<int>(le32(p + pos + 12));
            byteRate = le32(p + pos + 16);
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // The size in the header may claim more than a cut-off file holds, so it is limited to
            // the bytes really there.
            std::uint32_t bytes = std::min<std::uint64_t>(size, data.size() - pos - 8);
            if (byteRate > 0)
                clip.length = static_cast<float>(bytes) / static_cast<float>(byteRate);
            return;
        }
        pos += 8 + size + (size & 1);
    }
}

// Only '/' separates folders. The extension stays on: "Audio/pichu.wav" gives "pichu.wav".
std::string baseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// The order of the roots is their priority: the first root that has a matching file wins.
ResourceStore::ResourceStore(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

void ResourceStore::addRoot(fs::path root) {
    roots_.push_back(std::move(root));
    found_.clear();
}
// Remembered paths may point into roots that are no longer listed, so they are dropped. Loaded
// objects stay cached until clearCache().
void ResourceStore::setRoots(std::vector<fs::path> roots) {
    roots_ = std::move(roots);
    found_.clear();
}

// Objects already handed out live on with their holders. The next load of the same path makes a
// new object, so pointers from before and after do not compare equal.
void ResourceStore::clearCache() {
    textures_.clear();
    templates_.clear();
    fonts_.clear();
    spriteMeta_.clear();
    found_.clear();
}

// Looks for exactly this relative path, with no suffix added. Folders do not count as files, and
// the error code makes a root that cannot be examined count as a miss instead of throwing.
std::optional<fs::path> ResourceStore::findFile(std::string_view relativePath) const {
    if (relativePath.empty())
        return std::nullopt;
    for (const auto& root : roots_) {
        fs::path p = root / fs::path(std::string(relativePath));
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p;
    }
    return std::nullopt;
}

// The file for a path and a kind, or nothing. Only hits are remembered, so a file that appears
// after a miss is found at the next call.
std::optional<fs::path> ResourceStore::fileFor(std::string_view path, AssetKind kind) const {
    if (path.empty())
        return std::nullopt;
    // The kind is part of the key because one path can stand for several files: "ui/a" may have
    // both a .png and a .txt.
    std::string key(path);
    key += '\0';
    key += static_cast<char>('0' + static_cast<int>(kind));
    if (auto it = found_.find(key); it != found_.end())
        return it->second;
    // Moves the key away, so it may run only once per lookup; each caller returns its result at
    // once.
    auto remember = [&](fs::path p) {
        found_.emplace(std::move(key), p);
        return std::optional<fs::path>(std::move(p));
    };
    // A known extension settles the kind, and no further suffix is tried. "Audio/pichu.wav" asked
    // for as a sprite gives nothing here, and checkKind() then reports the audio clip.
    if (auto k = kindOfExtension(path)) {
        if (*k != kind)
            return std::nullopt;
        if (auto p = findFile(path))
            return remember(std::move(*p));
        return std::nullopt;
    }
    for (const auto& k : kKinds) {
        if (k.kind != kind)
            continue;
        // Roots first, so an asset in assets/ wins over a generated one of another extension.
        for (const auto& root : roots_)
            for (const char* s : k.suffixes) {
                // Null marks an unused slot. The "" of text passes this test and is tried last in
                // each root, so "notes.txt" wins over a plain "notes" beside it.
                if (!s)
                    continue;
                // The suffix is appended to the string because replace_extension() would cut a
                // name with a dot: "v1.2" must become "v1.2.png", not "v1.png".
                fs::path p = root / fs::path(std::string(path) + s);
                std::error_code ec;
                if (fs::is_regular_file(p, ec)) {
                    // A path without extension that names e.g. "x.png" itself is not text.
                    if (!*s && kindOfExtension(p.filename().string()))
                        continue;
                    return remember(std::move(p));
                }
            }
    }
    return std::nullopt;
}

// Asks fileFor() for each kind in the order of kKinds, so text comes first when a path has files
// of several kinds.
std::vector<AssetKind> ResourceStore::kindsAt(std::string_view path) const {
    std::vector<AssetKind> out;
    for (const auto& k : kKinds)
        if (fileFor(path, k.kind))
            out.push_back(k.kind);
    return out;
}

// To be called only after the lookup for the wanted kind has failed, since it does not compare the
// kinds it finds with the wanted one. It returns quietly when nothing at all lies at the path, and
// the loader then gives its empty answer. With several kinds present, the message names the first.
void ResourceStore::checkKind(std::string_view path, AssetKind wanted) const {
    auto kinds = kindsAt(path);
    if (kinds.empty())
        return;
    throw AssetTypeError("\"" + std::string(path) + "\" is a " + assetKindName(kinds.front()) + ", not a " +
                         assetKindName(wanted));
}

std::optional<std::string> ResourceStore::loadText(std::string_view path) {
    auto file = fileFor(path, AssetKind::Text);
    if (!file) {
        checkKind(path, AssetKind::Text);
        return std::nullopt;
    }
    // Read from disk at each call, and line endings stay as they are in the file.
    std::string text = readAll(*file);
    // Tables saved by spreadsheet programs often start with a byte order mark.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    return text;
}

// Keyed by the file and not by the resource path, so "ui/a" and "ui/a.png" share one texture; its
// path is the one of the first request. Only the size is read here. A bad picture throws before
// the entry is made, so nothing broken stays in the cache.
TexturePtr ResourceStore::textureFor(const fs::path& file, std::string_view path) {
    std::string key = file.string();
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second;
    auto t = std::make_shared<Texture>();
    t->path = std::string(path);
    t->file = file;
    pngSize(file, t->width, t->height);
    textures_.emplace(key, t);
    return t;
}

// What a ".sprite.json" says about a picture. The initial values are what a picture without such a
// file gets.
struct ResourceStore::SpriteMeta {
    float ppu = 100.0f;
    glm::vec2 pivot{0.5f, 0.5f};
    struct Slice {
        std::string name;
        Rect rect; // y from the top in the file, as image editors give it
        // Empty means that the slice takes the pivot of the picture.
        std::optional<glm::vec2> pivot;
        // Empty means no border: the border of the picture is not handed down to its slices.
        std::optional<glm::vec4> border;
    };
    std::vector<Slice> slices;
    glm::vec4 border{0.0f};
};

namespace {
// An empty path gives the defaults. Mistakes are treated in two ways: a pivot of the wrong shape,
// a pixelsPerUnit that is no number and slices that are no array are passed over, while a
// pixelsPerUnit of 0 or less, a malformed border and a slice without a name or a four-part rect
// throw.
ResourceStore::SpriteMeta readMeta(const fs::path& metaFile) {
    using SpriteMeta = ResourceStore::SpriteMeta;
    SpriteMeta m;
    if (metaFile.empty())
        return m;
    nlohmann::json j = readJson(metaFile);
    if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number())
        m.ppu = j["pixelsPerUnit"].get<float>();
    if (m.ppu <= 0)
        throw AssetFormatError("\"" + metaFile.string() + "\": pixelsPerUnit must be above 0");
    auto vec2 = [](const nlohmann::json& v, glm::vec2 def) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            return glm::vec2(v[0].get<float>(), v[1].get<float>());
        return def;
    };
    // Has to come before the slices are read, because a slice whose own pivot is malformed falls
    // back to this value.
    if (j.contains("pivot"))
        m.pivot = vec2(j["pivot"], m.pivot);
    // Left, bottom, right, top, in pixels of the picture (or of the slice).
    auto border = [&](const nlohmann::json& v) {
        if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) {
                return e.is_number() && e.get<float>() >= 0;
            }))
            throw AssetFormatError("\"" + metaFile.string() +
                                   "\": a border is [left, bottom, right, top], none below 0");
        return glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    };
    if (j.contains("border"))
        m.border = border(j["border"]);
    if (j.contains("slices") && j["slices"].is_array()) {
        for (const auto& s : j["slices"]) {
            SpriteMeta::Slice sl;
            if (!s.contains("name") || !s["name"].is_string() || !s.contains("rect") ||
                !s["rect"].is_array() || s["rect"].size() != 4)
                throw AssetFormatError("\"" + metaFile.string() +
                                       "\": a slice needs a name and a rect [x,y,w,h]");
            sl.name = s["name"].get<std::string>();
            const auto& r = s["rect"];
            sl.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            if (s.contains("pivot"))
                sl.pivot = vec2(s["pivot"], m.pivot);
            if (s.contains("border"))
                sl.border = border(s["border"]);
            m.slices.push_back(std::move(sl));
        }
    }
    return m;
}
} // namespace

// For "ui/a.png" this looks for "ui/a.sprite.json", first beside the picture and then in the roots
// ahead of the picture's own. With the roots "assets" and "generated", the picture
// "generated/ui/a.png" can be described by "assets/ui/a.sprite.json". An empty path means there is
// no description.
fs::path ResourceStore::metaFileFor(const fs::path& image) const {
    fs::path beside = image;
    beside.replace_extension(".sprite.json");
    std::error_code ec;
    if (fs::is_regular_file(beside, ec))
        return beside;
    // A picture baked at build time lies in the generated folder; its description stays in the
    // source folder, a root searched before it, at the same path.
    for (std::size_t own = 0; own < roots_.size(); ++own) {
        // A comparison of the path texts alone. An empty result or one starting with ".." means
        // that the picture does not lie under this root.
        fs::path meta = image.lexically_relative(roots_[own]);
        if (meta.empty() || *meta.begin() == "..")
            continue;
        meta.replace_extension(".sprite.json");
        for (std::size_t r = 0; r < own; ++r)
            if (fs::is_regular_file(roots_[r] / meta, ec))
                return roots_[r] / meta;
        // The first root that holds the picture is taken as its own, and later ones are not tried.
        break;
    }
    return {};
}

// The defaults of a picture without a description are cached as well, so a description added later
// is seen only after clearCache(). The reference is good only as long as the cache entry, so it
// must not be kept across clearCache(). When reading throws, nothing is stored.
const ResourceStore::SpriteMeta& ResourceStore::spriteMeta(const fs::path& image) {
    const std::string key = image.string();
    auto it = spriteMeta_.find(key);
    if (it == spriteMeta_.end())
        it = spriteMeta_.emplace(key, std::make_shared<SpriteMeta>(readMeta(metaFileFor(image)))).first;
    return *it->second;
}

// The whole picture as one sprite, even when its description lists slices. Each call gives a new
// Sprite, but the texture is shared.
SpritePtr ResourceStore::loadSprite(std::string_view path) {
    auto file = fileFor(path, AssetKind::Sprite);
    if (!file) {
        checkKind(path, AssetKind::Sprite);
        return nullptr;
    }
    TexturePtr tex = textureFor(*file, path);
    const SpriteMeta& meta = spriteMeta(*file);
    auto s = std::make_shared<Sprite>();
    s->name = baseName(path);
    s->path = std::string(path);
    s->texture = tex;
    s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    s->pivot = meta.pivot;
    s->pixelsPerUnit = meta.ppu;
    s->border = meta.border;
    return s;
}

// One sprite per slice, in the order of the description. A missing picture and a picture without
// slices both give an empty list.
std::vector<SpritePtr> ResourceStore::loadSlices(std::string_view path) {
    auto file = fileFor(path, AssetKind::Sprite);
    if (!file) {
        checkKind(path, AssetKind::Sprite);
        return {};
    }
    TexturePtr tex = textureFor(*file, path);
    const SpriteMeta& meta = spriteMeta(*file);
    std::vector<SpritePtr> out;
    // Turning a rect over, with numbers: in a picture 100 high, a slice at y 10 with height 20
    // gets y = 100 - 10 - 20 = 70.
    for (const auto& sl : meta.slices) {
        auto s = std::make_shared<Sprite>();
        s->name = sl.name;
        s->path = std::string(path);
        s->texture = tex;
        // Slice rects are written from the top of the picture; sprites keep theirs from the bottom.
        s->rect = {sl.rect.x, static_cast<float>(tex->height) - sl.rect.y - sl.rect.height, sl.rect.width,
                   sl.rect.height};
        s->pivot = sl.pivot.value_or(meta.pivot);
        s->pixelsPerUnit = meta.ppu;
        s->border = sl.border.value_or(glm::vec4(0.0f));
        out.push_back(std::move(s));
    }
    return out;
}

// Builds all slices of the picture to pick one, so a caller that needs several does better with
// loadSlices(). Of two slices with the same name the first wins, and null stands for an unknown
// name as well as for a missing picture.
SpritePtr ResourceStore::loadSlice(std::string_view path, std::string_view sliceName) {
    for (auto& s : loadSlices(path))
        if (s->name == sliceName)
            return s;
    return nullptr;
}

AudioClipPtr ResourceStore::loadAudioClip(std::string_view path) {
    auto file = fileFor(path, AssetKind::AudioClip);
    if (!file) {
        checkKind(path, AssetKind::AudioClip);
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name = baseName(path);
    // Cuts only an extension that belongs to a kind: "Audio/pichu.wav" is named "pichu", but
    // "Audio/step1.2" keeps its full name.
    if (auto dot = c->name.rfind('.'); dot != std::string::npos && kindOfExtension(path))
        c->name.resize(dot);
    c->path = std::string(path);
    c->file = *file;
    // Only WAVE headers are read. For an .ogg file the channels, rate and length stay as a new
    // AudioClip has them.
    if (file->extension() == ".wav")
        wavInfo(*file, *c);
    return c;
}

FontPtr ResourceStore::loadFont(std::string_view path) {
    auto file = fileFor(path, AssetKind::Font);
    if (!file) {
        checkKind(path, AssetKind::Font);
        return nullptr;
    }
    // The key is the path as the caller wrote it, so "Fonts/x" and "Fonts/x.font.json" give two
    // Font objects. The cache is asked only after the file lookup has succeeded.
    if (auto it = fonts_.find(path); it != fonts_.end())
        return it->second;
    nlohmann::json j = readJson(*file);
    if (!j.is_object() || !j.contains("file") || !j["file"].is_string())
        throw AssetFormatError("\"" + file->string() + "\" needs a \"file\"");
    auto f = std::make_shared<Font>();
    f->name = j.value("name", baseName(path));
    f->path = std::string(path);
    // Font files are named relative to the folder of the .font.json, not to the roots. Whether
    // they exist is not checked here.
    auto resolve = [&](const std::string& p) {
        fs::path fp(p);
        return fp.is_absolute() ? fp : file->parent_path() / fp;
    };
    f->file = resolve(j["file"].get<std::string>());
    if (j.contains("fallbacks") && j["fallbacks"].is_array())
        for (const auto& fb : j["fallbacks"])
            if (fb.is_string())
                f->fallbacks.push_back(resolve(fb.get<std::string>()));
    fonts_.emplace(std::string(path), f);
    return f;
}

// Each call reads the file and makes a new Material, so changing one leaves those from other calls
// as they are. Keys the file leaves out keep the values a new Material has.
MaterialPtr ResourceStore::loadMaterial(std::string_view path) {
    auto file = fileFor(path, AssetKind::Material);
    if (!file) {
        checkKind(path, AssetKind::Material);
        return nullptr;
    }
    nlohmann::json j = readJson(*file);
    if (!j.is_object())
        throw AssetFormatError("\"" + file->string() + "\" must hold an object");
    auto m = std::make_shared<Material>();
    m->name = j.value("name", baseName(path));
    m->path = std::string(path);
    m->shader = j.value("shader", m->shader);
    auto vec2 = [&](const char* key, glm::vec2 def) {
        if (j.contains(key) && j[key].is_array() && j[key].size() == 2)
            return glm::vec2(j[key][0].get<float>(), j[key][1].get<float>());
        return def;
    };
    m->textureOffset = vec2("textureOffset", m->textureOffset);
    m->textureScale = vec2("textureScale", m->textureScale);
    // Three numbers are enough, and alpha is then 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    if (j.contains("color") && j["color"].is_array() && j["color"].size() >= 3) {
        const auto& c = j["color"];
        m->color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                    c.size() > 3 ? c[3].get<float>() : 1.0f};
    }
    if (j.contains("texture") && j["texture"].is_string()) {
        std::string tp = j["texture"].get<std::string>();
        // The texture is a resource path searched in the roots, not relative to the material file.
        // The sprite serves only to reach its texture; its pivot and border are dropped.
        SpritePtr s = loadSprite(tp);
        if (!s)
            throw AssetFormatError("\"" + file->string() + "\": no picture at \"" + tp + "\"");
        m->texture = s->texture;
    }
    return m;
}

NodeTemplatePtr ResourceStore::loadTemplate(std::string_view path) {
    // An entry has three states: null while its template is being built, filled with a prototype
    // that can be reused, or filled with one whose prototype() is now empty. Meeting null means
    // that the build has come back to its own path; without this test it would recurse without
    // end.
    if (auto it = templates_.find(path); it != templates_.end()) {
        if (!it->second)
            throw AssetFormatError("node template \"" + std::string(path) + "\" places itself");
        if (it->second->prototype())
            return it->second;
        // The prototype is gone, so the entry is dropped and the template is built again from its
        // file.
        templates_.erase(it);
    }
    auto file = fileFor(path, AssetKind::NodeTemplate);
    if (!file) {
        checkKind(path, AssetKind::NodeTemplate);
        return nullptr;
    }
    // Tested after the file lookup, so a missing template still answers null in a store without an
    // engine.
    if (!engine_)
        throw std::logic_error("node templates need an engine to hold their prototype");
    nlohmann::json j = readJson(*file);
    auto t = std::make_shared<NodeTemplate>();
    t->path_ = std::string(path);
    t->name_ = baseName(path);
    // Guard against a template that places itself.
    templates_.emplace(std::string(path), nullptr);
    // On failure the null entry has to go, or each later load of this path would claim that the
    // template places itself.
    try {
        t->prototype_ = SceneBuilder::buildTemplate(*engine_, j, t->path_);
    } catch (...) {
        templates_.erase(std::string(path));
        throw;
    }
    // Assignment replaces the null entry; emplace() would leave it standing, because the key is
    // already there.
    templates_[std::string(path)] = t;
    return t;
}

// Lists the pictures reached from an asset file, following the templates and materials it names,
// and those they name in turn. Each file is listed once, in the order it is met.
std::vector<fs::path> ResourceStore::picturesNamedBy(const fs::path& assetFile,
                                                     const std::vector<fs::path>& roots) {
    std::vector<fs::path> pictures;
    // Looked-up strings are stored with a leading "?", so that a string spelled like a file path
    // does not pass for a file already read or listed.
    std::set<std::string> seen; // files read or listed, and strings already looked up
    auto existing = [&](const std::string& name,
                        std::initializer_list<const char*> suffixes) -> std::optional<fs::path> {
        for (const auto& root : roots)
            for (const char* s : suffixes) {
                fs::path p = root / fs::path(name + s);
                std::error_code ec;
                if (fs::is_regular_file(p, ec))
                    return p;
            }
        return std::nullopt;
    };
    // Declared ahead of its body because the two functions call each other: walk() opens files
    // through walkFile(), which walks their content.
    std::function<void(const fs::path&)> walkFile;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() || j.is_array()) {
            // Iterating over a JSON object gives its values, so the key names are not looked up.
            for (const auto& v : j)
                walk(v);
            return;
        }
        if (!j.is_string())
            return;
        const std::string& v = j.get_ref<const std::string&>();
        // Resource paths are short plain names: texts, colours and numbers are passed by.
        if (v.empty() || v.size() > 160 || !seen.insert("?" + v).second)
            return;
        // Reading the characters as unsigned matters: with a signed char, UTF-8 bytes would be
        // negative and count as control characters rather than meet the 0x80 test.
        for (unsigned char c : v)
            if (c <= ' ' || c >= 0x80 || c == '#' || c == '<')
                return;
        // The "" is for names written with their extension. It can match a file of any sort, hence
        // the check that the file found is a picture.
        if (auto p = existing(v, {".png", ""}); p && kindOfExtension(p->string()) == AssetKind::Sprite) {
            if (seen.insert(p->string()).second)
                pictures.push_back(*p);
            return;
        }
        if (auto p = existing(v, {".node.json", ".material.json", ""})) {
            const auto k = kindOfExtension(p->string());
            if (k == AssetKind::NodeTemplate || k == AssetKind::Material)
                walkFile(*p);
        }
    };
    // The file is marked as seen before it is read, so two templates that name each other do not
    // loop.
    walkFile = [&](const fs::path& file) {
        if (!seen.insert(file.string()).second)
            return;
        try {
            walk(readJson(file));
        } catch (const std::exception&) {
            // A file that cannot be read names nothing here; loading it says why.
        }
    };
    walkFile(assetFile);
    return pictures;
}

// Wraps the typed loaders in one Asset. A missing file gives nullopt, and exceptions pass through.
// An empty text file still counts as found, since loadText() then answers an empty string and not
// nullopt.
std::optional<Asset> ResourceStore::load(std::string_view path, AssetKind kind) {
    switch (kind) {
    case AssetKind::Text:
        if (auto t = loadText(path))
            return Asset(std::move(*t));
        return std::nullopt;
    case AssetKind::Sprite:
        if (auto s = loadSprite(path))
            return Asset(s);
        return std::nullopt;
    case AssetKind::AudioClip:
        if (auto s = loadAudioClip(path))
            return Asset(s);
        return std::nullopt;
    case AssetKind::Font:
        if (auto s = loadFont(path))
            return Asset(s);
        return std::nullopt;
    case AssetKind::Material:
        if (auto s = loadMaterial(path))
            return Asset(s);
        return std::nullopt;
    case AssetKind::NodeTemplate:
        if (auto s = loadTemplate(path))
            return Asset(s);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace engine
