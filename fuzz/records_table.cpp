// The records table (tab-separated): any text either loads or is refused with TableError, and the
// records it loads are stored in the records object and read back unchanged.
#include "data/TextTable.h"
#include "data/rRankData.h"
#include "data/xml_form.h"
#include "fuzz_support.h"

using namespace game;
using namespace game::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rRankData records;
    try {
        records.JissekiDataLoad(fuzz::bytesOf(data, size), "fuzz/JISSEKI_DATA");
    } catch (const TableError&) {
        FUZZ_CHECK(records.jisList.empty(), "a refused table left records behind");
        return 0;
    }
    const std::shared_ptr<rRankData> back = FromStoredText<rRankData>(ToStoredText(records));
    FUZZ_CHECK(back->jisList.size() == records.jisList.size(), "records lost in the records object");
    for (std::size_t k = 0; k < records.jisList.size(); ++k)
        FUZZ_CHECK(*back->jisList[k] == *records.jisList[k],
                   "record " + std::to_string(k) + " changed in the records object");
    return 0;
}
