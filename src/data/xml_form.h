#pragma once

// The stored form of the save and records objects: one element per field in declaration order, lists
// as item elements named after the item class, the whole document Base64 text in one setting.
//
// Each stored class lists its fields once (name + member) in a FieldDesc table; writing walks the
// table, reading walks the elements and finds each field by name. The table order is the element
// order, so reading tries the field after the last one matched first and almost never searches.

#include "data/DateTime.h"

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game::data {

// A stored text that is not Base64, not an XML document, not a document of the expected class, or
// holds a value its field cannot take.
class StoredFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class C> struct FieldDesc {
    const char* name;
    void (*write)(pugi::xml_node parent, const char* name, const C& obj);
    void (*read)(pugi::xml_node element, C& obj);
};

// --- values ---

void WriteText(pugi::xml_node parent, const char* name, std::string_view value);
std::string ReadText(pugi::xml_node element);
void WriteInt(pugi::xml_node parent, const char* name, int value);
int ReadInt(pugi::xml_node element);
bool ReadBool(pugi::xml_node element);

template <class T> struct ValueIO;

template <> struct ValueIO<std::string> {
    static void write(pugi::xml_node p, const char* n, const std::string& v) { WriteText(p, n, v); }
    static void read(pugi::xml_node e, std::string& v) { v = ReadText(e); }
};

// A text that may be null: a null text has no element at all.
template <> struct ValueIO<std::optional<std::string>> {
    static void write(pugi::xml_node p, const char* n, const std::optional<std::string>& v) {
        if (v)
            WriteText(p, n, *v);
    }
    static void read(pugi::xml_node e, std::optional<std::string>& v) { v = ReadText(e); }
};

template <> struct ValueIO<int> {
    static void write(pugi::xml_node p, const char* n, int v) { WriteInt(p, n, v); }
    static void read(pugi::xml_node e, int& v) { v = ReadInt(e); }
};

template <> struct ValueIO<bool> {
    static void write(pugi::xml_node p, const char* n, bool v) { WriteText(p, n, v ? "true" : "false"); }
    static void read(pugi::xml_node e, bool& v) { v = ReadBool(e); }
};

template <> struct ValueIO<DateTime> {
    static void write(pugi::xml_node p, const char* n, const DateTime& v) { WriteText(p, n, v.ToXmlText()); }
    static void read(pugi::xml_node e, DateTime& v);
};

template <class C> void WriteObject(pugi::xml_node element, const C& obj) {
    for (const auto& f : C::Fields())
        f.write(element, f.name, obj);
}

template <class C> void ReadObject(pugi::xml_node element, C& obj) {
    const std::span<const FieldDesc<C>> fields = C::Fields();
    std::size_t next = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Only elements have names here: texts have none, and the stored documents are read
        // without processing instructions.
        const char* name = child.name();
        if (!*name)
            continue;
        std::size_t found = fields.size();
        if (next < fields.size() && fields[next].name[0] == name[0] &&
            std::strcmp(fields[next].name, name) == 0) {
            found = next;
        } else {
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (fields[k].name[0] == name[0] && std::strcmp(fields[k].name, name) == 0) {
                    found = k;
                    break;
                }
            }
        }
        if (found == fields.size())
            continue; // an element without a field is skipped
        fields[found].read(child, obj);
        next = found + 1;
    }
}

// A list of objects: one element per item, named after the item's class. A null item has nothing to
// store and is left out.
template <class T> struct ValueIO<std::vector<std::shared_ptr<T>>> {
    static void write(pugi::xml_node p, const char* n, const std::vector<std::shared_ptr<T>>& v) {
        pugi::xml_node list = p.append_child(n);
        for (const auto& item : v) {
            if (!item)
                continue;
            WriteObject(list.append_child(T::ClassName), *item);
        }
    }
    static void read(pugi::xml_node e, std::vector<std::shared_ptr<T>>& v) {
        for (pugi::xml_node child = e.first_child(); child; child = child.next_sibling()) {
            if (std::strcmp(child.name(), T::ClassName) != 0)
                continue;
            auto item = std::make_shared<T>();
            ReadObject(child, *item);
            v.push_back(std::move(item));
        }
    }
};

// A list of lists of int: "ArrayOfInt" per inner list, "int" per value.
template <> struct ValueIO<std::vector<std::vector<int>>> {
    static void write(pugi::xml_node p, const char* n, const std::vector<std::vector<int>>& v);
    static void read(pugi::xml_node e, std::vector<std::vector<int>>& v);
};

template <class C, auto M> constexpr FieldDesc<C> Field(const char* name) {
    using T = std::remove_cvref_t<decltype(std::declval<C&>().*M)>;
    return FieldDesc<C>{name,
                        [](pugi::xml_node p, const char* n, const C& o) { ValueIO<T>::write(p, n, o.*M); },
                        [](pugi::xml_node e, C& o) { ValueIO<T>::read(e, o.*M); }};
}

// --- documents ---

// Declaration (version 1.0, utf-8) and the root element named `root`.
pugi::xml_node NewDocument(pugi::xml_document& doc, const char* root);
// The document as UTF-8 bytes with the byte-order mark and two-space indentation.
std::string DocumentBytes(const pugi::xml_document& doc);

std::string EncodeBase64(std::string_view bytes);
// Throws StoredFormError for a text outside the Base64 alphabet or with a broken length or padding.
// White space anywhere is ignored.
std::string DecodeBase64(std::string_view text);

// Decodes `text` and parses it into `doc`, keeping the decoded bytes in `buffer` (the document points
// into it). Answers the root, which must be named `root`; throws StoredFormError otherwise.
pugi::xml_node ParseStored(std::string_view text, const char* root, pugi::xml_document& doc,
                           std::string& buffer);

template <class C> std::string ToStoredText(const C& obj) {
    pugi::xml_document doc;
    WriteObject(NewDocument(doc, C::ClassName), obj);
    return EncodeBase64(DocumentBytes(doc));
}

template <class C> std::shared_ptr<C> FromStoredText(std::string_view text) {
    auto obj = std::make_shared<C>();
    if (text.empty())
        return obj;
    pugi::xml_document doc;
    std::string buffer;
    ReadObject(ParseStored(text, C::ClassName, doc, buffer), *obj);
    return obj;
}

} // namespace game::data
