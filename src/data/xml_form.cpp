#include "data/xml_form.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace game::data {

namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimXml(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void badValue(pugi::xml_node e, std::string_view what, std::string_view text) {
    throw StoredFormError("element <" + std::string(e.name()) + "> holds \"" + std::string(text) +
                          "\", which is not " + std::string(what));
}

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

private:
    std::string& out_;
};

// Texts are escaped here rather than by the XML library, which holds its texts up to their first NUL:
// a stored text may hold any byte. "&", "<", ">" become entities and the control characters other
// than tab, line feed and carriage return become two-digit character references ("&#00;", "&#27;"),
// as the library would write them. Documents are written without the library's own escaping.
bool needsEscape(unsigned char c) {
    return c == '&' || c == '<' || c == '>' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

std::string escaped(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 16);
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (!needsEscape(c))
            out += ch;
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else {
            out += "&#";
            out += static_cast<char>('0' + c / 10);
            out += static_cast<char>('0' + c % 10);
            out += ';';
        }
    }
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character an entity or character reference at the start of `s` ("&amp;", "&#10;", "&#x1F;")
// stands for, appended to `out`; answers the length read, 0 when `s` starts with none (the "&" is then
// kept as it stands, as the library keeps an unknown entity).
std::size_t unescapeOne(std::string_view s, std::string& out) {
    const std::size_t semi = s.find(';', 1);
    if (semi == std::string_view::npos || semi > 12)
        return 0;
    const std::string_view body = s.substr(1, semi - 1);
    static constexpr std::pair<std::string_view, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : named) {
        if (body == entity) {
            out += c;
            return semi + 1;
        }
    }
    if (body.size() < 2 || body[0] != '#')
        return 0;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    std::uint32_t cp = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (digits.empty() || res.ec != std::errc{} || res.ptr != digits.data() + digits.size() || cp > 0x10FFFF)
        return 0;
    appendUtf8(out, cp);
    return semi + 1;
}

// A text child's value with its entities and character references resolved.
void appendUnescaped(std::string& out, std::string_view v) {
    while (!v.empty()) {
        const std::size_t amp = v.find('&');
        out.append(v.substr(0, amp));
        if (amp == std::string_view::npos)
            return;
        v.remove_prefix(amp);
        const std::size_t used = unescapeOne(v, out);
        if (used == 0) {
            out += '&';
            v.remove_prefix(1);
        } else {
            v.remove_prefix(used);
        }
    }
}

void appendChildText(std::string& out, pugi::xml_node c) {
    if (c.type() == pugi::node_pcdata)
        appendUnescaped(out, c.value());
    else if (c.type() == pugi::node_cdata)
        out += c.value();
}

} // namespace

void WriteText(pugi::xml_node parent, const char* name, std::string_view value) {
    pugi::xml_node e = parent.append_child(name);
    // An empty text is an empty element, "<name />".
    if (value.empty())
        return;
    pugi::xml_node pcdata = e.append_child(pugi::node_pcdata);
    const bool plain = std::none_of(value.begin(), value.end(),
                                    [](char c) { return needsEscape(static_cast<unsigned char>(c)); });
    if (plain) {
        pcdata.set_value(value.data(), value.size());
    } else {
        const std::string text = escaped(value);
        pcdata.set_value(text.data(), text.size());
    }
}

std::string ReadText(pugi::xml_node element) {
    std::string out;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        appendChildText(out, c);
    return out;
}

void WriteInt(pugi::xml_node parent, const char* name, int value) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    parent.append_child(name)
        .append_child(pugi::node_pcdata)
        .set_value(buf, static_cast<std::size_t>(res.ptr - buf));
}

int ReadInt(pugi::xml_node element) {
    // The common case, one text child, is read in place.
    pugi::xml_node first = element.first_child();
    std::string joined;
    std::string_view text;
    if (first && !first.next_sibling() && first.type() == pugi::node_pcdata &&
        !std::strchr(first.value(), '&')) {
        text = first.value();
    } else {
        joined = ReadText(element);
        text = joined;
    }
    std::string_view s = trimXml(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars takes no "+" and would take a second sign: only digits may follow.
    if (s.empty() || s.front() < '0' || s.front() > '9')
        badValue(element, "an int", text);
    long long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc{} || res.ptr != s.data() + s.size())
        badValue(element, "an int", text);
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        badValue(element, "an int", text);
    return static_cast<int>(v);
}

bool ReadBool(pugi::xml_node element) {
    std::string text = ReadText(element);
    std::string_view s = trimXml(text);
    if (s == "true" || s == "1")
        return true;
    if (s == "false" || s == "0")
        return false;
    badValue(element, "a bool", text);
}

void ValueIO<DateTime>::read(pugi::xml_node e, DateTime& v) {
    std::string text = ReadText(e);
    auto d = DateTime::FromXmlText(text);
    if (!d)
        badValue(e, "a date and time", text);
    v = *d;
}

void ValueIO<std::vector<std::vector<int>>>::write(pugi::xml_node p, const char* n,
                                                   const std::vector<std::vector<int>>& v) {
    pugi::xml_node list = p.append_child(n);
    for (const auto& inner : v) {
        pugi::xml_node arr = list.append_child("ArrayOfInt");
        for (int x : inner)
            WriteInt(arr, "int", x);
    }
}

void ValueIO<std::vector<std::vector<int>>>::read(pugi::xml_node e, std::vector<std::vector<int>>& v) {
    for (pugi::xml_node arr = e.first_child(); arr; arr = arr.next_sibling()) {
        if (std::strcmp(arr.name(), "ArrayOfInt") != 0)
            continue;
        std::vector<int> inner;
        for (pugi::xml_node x = arr.first_child(); x; x = x.next_sibling())
            if (std::strcmp(x.name(), "int") == 0)
                inner.push_back(ReadInt(x));
        v.push_back(std::move(inner));
    }
}

pugi::xml_node NewDocument(pugi::xml_document& doc, const char* root) {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    return doc.append_child(root);
}

std::string DocumentBytes(const pugi::xml_document& doc) {
    // Documents of one kind keep about the same size from save to save: start from the last one.
    static thread_local std::size_t lastSize = 64 * 1024;
    std::string out;
    out.reserve(lastSize + lastSize / 8);
    StringWriter w(out);
    // The texts are escaped already (WriteText).
    doc.save(w, "  ", pugi::format_indent | pugi::format_write_bom | pugi::format_no_escapes,
             pugi::encoding_utf8);
    lastSize = out.size();
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    if (bytes.empty())
        return out;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 4 * 3))
        throw std::length_error("text too long to store");
    out.resize(4 * ((bytes.size() + 2) / 3) + 1);
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

namespace {

enum class Decoded { Ok, BadText, BadPadding };

// One attempt on a text without white space at its ends. EVP_DecodeBlock refuses characters
// outside the alphabet (white space inside the text included) but takes "=" anywhere, so the
// padding is checked here: only at the end, once or twice.
Decoded decodeOnce(std::string_view t, std::string& out) {
    if (t.size() % 4 != 0)
        return Decoded::BadText;
    std::size_t pad = 0;
    while (pad < t.size() && pad < 3 && t[t.size() - 1 - pad] == '=')
        ++pad;
    if (pad > 2)
        return Decoded::BadPadding;
    const void* eq = std::memchr(t.data(), '=', t.size() - pad);
    if (eq)
        return Decoded::BadPadding;
    out.clear();
    if (t.empty())
        return Decoded::Ok;
    out.resize(t.size() / 4 * 3);
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    if (n < 0)
        return Decoded::BadText;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(n) - pad);
    return Decoded::Ok;
}

} // namespace

std::string DecodeBase64(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        throw StoredFormError("the stored text is too long");
    std::string out;
    std::string_view t = trimXml(text);
    Decoded r = decodeOnce(t, out);
    if (r == Decoded::BadText && t.find_first_of(" \t\n\r") != std::string_view::npos) {
        // Line breaks inside are not part of the text.
        std::string clean;
        clean.reserve(t.size());
        for (char c : t)
            if (!isXmlSpace(c))
                clean += c;
        r = decodeOnce(clean, out);
    }
    if (r == Decoded::BadPadding)
        throw StoredFormError("the stored text is not Base64 (misplaced padding)");
    if (r == Decoded::BadText)
        throw StoredFormError(
            "the stored text is not Base64 (a character outside its alphabet, or a broken length)");
    return out;
}

pugi::xml_node ParseStored(std::string_view text, const char* root, pugi::xml_document& doc,
                           std::string& buffer) {
    buffer = DecodeBase64(text);
    // Line ends inside texts stay as written (a "\r" is stored raw), and a text of spaces only is kept.
    // Entities are resolved by ReadText, so that a reference to a NUL reads back.
    const unsigned flags =
        (pugi::parse_default & ~pugi::parse_eol & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result res =
        doc.load_buffer_inplace(buffer.data(), buffer.size(), flags, pugi::encoding_auto);
    if (!res)
        throw StoredFormError(std::string("the stored text is not an XML document (") + res.description() +
                              " at byte " + std::to_string(res.offset) + ")");
    pugi::xml_node top = doc.document_element();
    if (std::strcmp(top.name(), root) != 0)
        throw StoredFormError(std::string("the stored document is <") + top.name() + ">, not <" + root + ">");
    return top;
}

} // namespace game::data
