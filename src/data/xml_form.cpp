#include "data/xml_form.h"

#include <openssl/evp.h>

#include <charconv>
#include <climits>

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

} // namespace

void WriteText(pugi::xml_node parent, const char* name, std::string_view value) {
    pugi::xml_node e = parent.append_child(name);
    // An empty text is an empty element, "<name />".
    if (!value.empty())
        e.append_child(pugi::node_pcdata).set_value(value.data(), value.size());
}

std::string ReadText(pugi::xml_node element) {
    pugi::xml_node first = element.first_child();
    if (!first)
        return {};
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    std::string out;
    for (pugi::xml_node c = first; c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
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
    if (first && !first.next_sibling() && first.type() == pugi::node_pcdata) {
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
    doc.save(w, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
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
    const unsigned flags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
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
