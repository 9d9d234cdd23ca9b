// The stored documents of the save object and the records object, fed as the XML inside the Base64
// text. A document either reads or is refused with StoredFormError; what reads is stored again, and
// that stored text reads back to an object that stores as the very same text. The same bytes taken
// as a text of the objects (a ranking text, a player name) are stored and read back exactly.
#include "data/DateTime.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "data/xml_form.h"
#include "fuzz_support.h"

using namespace game;
using namespace game::data;

namespace {

template <class C> void storesAgain(const std::string& stored) {
    std::shared_ptr<C> first;
    try {
        first = FromStoredText<C>(stored);
    } catch (const StoredFormError&) {
        return;
    }
    const std::string written = ToStoredText(*first);
    std::shared_ptr<C> second;
    try {
        second = FromStoredText<C>(written);
    } catch (const StoredFormError& e) {
        fuzz::fail(std::string("a stored ") + C::ClassName + " does not read back: " + e.what());
    }
    FUZZ_CHECK(ToStoredText(*second) == written, DecodeBase64(written));
}

// Any bytes as texts of both objects come back exactly as they went in.
void textsReadBack(std::string_view bytes) {
    rRankData records;
    records.RankingDataWeek = std::string(bytes);
    FUZZ_CHECK(FromStoredText<rRankData>(ToStoredText(records))->RankingDataWeek == records.RankingDataWeek,
               "a ranking text changed in the records object");
    dData save;
    save.USERNAME = std::string(bytes);
    FUZZ_CHECK(FromStoredText<dData>(ToStoredText(save))->USERNAME == save.USERNAME,
               "a player name changed in the save object");
}

// Every text a date reads from: read again from its stored form, it is the same date.
void datesReadBack(std::string_view bytes) {
    if (bytes.size() > 64)
        return;
    const std::optional<DateTime> d = DateTime::FromXmlText(bytes);
    if (!d)
        return;
    const std::string text = d->ToXmlText();
    const std::optional<DateTime> again = DateTime::FromXmlText(text);
    FUZZ_CHECK(again && *again == *d, std::string(bytes) + " is stored as " + text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const std::string stored = EncodeBase64(bytes);
    storesAgain<dData>(stored);
    storesAgain<rRankData>(stored);
    datesReadBack(bytes);
    textsReadBack(bytes);
    return 0;
}
