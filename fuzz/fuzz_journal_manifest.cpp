// The undo journal's manifest parser on arbitrary bytes. A manifest is only
// ever trusted whole, so whatever it accepts must be exactly what the writer
// makes of the result: one spelling per manifest, nothing ignored. A manifest
// of the first format (older versions wrote it) is written again in the
// current one, so there the check is that nothing is lost on the way.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "journal/JournalManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto manifest = ParseManifest(bytes);
    if (!manifest) return 0;
    const std::string written = SerializeManifest(*manifest);
    if (bytes.starts_with("DADezura undo journal 1\n")) {
        FUZZ_CHECK(manifest->request.empty() && !manifest->resumed, "a first-format manifest gained a request");
        const auto again = ParseManifest(written);
        FUZZ_CHECK(again && SerializeManifest(*again) == written, "a first-format manifest does not survive rewriting");
    } else {
        FUZZ_CHECK(written == bytes, "an accepted manifest is not what the writer makes of it");
    }
    for (const KeptFile& file : manifest->files) {
        FUZZ_CHECK(!file.path.empty(), "an empty path was accepted");
        FUZZ_CHECK(file.oldIdentity.valid && file.newIdentity.valid, "an identity without its fields was accepted");
    }
    return 0;
}
