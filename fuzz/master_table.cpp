// The bug master table (comma-separated): any text either loads or is refused with TableError, and
// the rows it loads are stored in the save object and read back unchanged.
#include "data/TextTable.h"
#include "data/dData.h"
#include "data/xml_form.h"
#include "fuzz_support.h"

using namespace game;
using namespace game::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dData save;
    try {
        save.DataLoad(fuzz::bytesOf(data, size), "fuzz/TAKRO_MASTER");
    } catch (const TableError&) {
        FUZZ_CHECK(save.Master.empty(), "a refused table left rows behind");
        return 0;
    }
    const std::shared_ptr<dData> back = FromStoredText<dData>(ToStoredText(save));
    FUZZ_CHECK(back->Master.size() == save.Master.size(), "rows lost in the save");
    for (std::size_t k = 0; k < save.Master.size(); ++k)
        FUZZ_CHECK(*back->Master[k] == *save.Master[k], "row " + std::to_string(k) + " changed in the save");
    return 0;
}
