// The undo journal's manifest parser on arbitrary bytes. A manifest is only
// ever trusted whole, so whatever it accepts must be exactly what the writer
// makes of the result: one spelling per manifest, nothing ignored.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "journal/JournalManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto manifest = ParseManifest(bytes);
    if (!manifest) return 0;
    FUZZ_CHECK(SerializeManifest(*manifest) == bytes, "an accepted manifest is not what the writer makes of it");
    for (const KeptFile& file : manifest->files) {
        FUZZ_CHECK(!file.path.empty(), "an empty path was accepted");
        FUZZ_CHECK(file.oldIdentity.valid && file.newIdentity.valid, "an identity without its fields was accepted");
    }
    return 0;
}
