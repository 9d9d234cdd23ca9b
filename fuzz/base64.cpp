// The Base64 text the save and records objects are stored as: any text either reads or is refused
// with StoredFormError, and what reads writes back to a text that reads as the same bytes.
#include "data/xml_form.h"
#include "fuzz_support.h"

using namespace game::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes;
    try {
        bytes = DecodeBase64(fuzz::bytesOf(data, size));
    } catch (const StoredFormError&) {
        return 0;
    }
    FUZZ_CHECK(bytes.size() <= size / 4 * 3, "more bytes than the text can hold");
    const std::string again = EncodeBase64(bytes);
    FUZZ_CHECK(DecodeBase64(again) == bytes, "the bytes do not read back from " + again);
    return 0;
}
