// SuggestMergedName and ComposeMergedPath on arbitrary paths and names. The
// first byte chooses automatic naming; the rest holds the difference path and
// the merged name separated by a NUL byte, as a small alphabet or as raw
// UTF-16 units.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "merge/CompareAndMerge.h"
#include "merge/MergePanel.h"
#include "system/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no control byte to read, so it is skipped.
    if (size == 0) return 0;
    // Bit 0 of the first byte picks automatic naming and bit 1 picks raw UTF-16 units; for
    // example, a first byte of 3 sets both.
    const bool autoNaming = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The difference path is the bytes up to the first NUL; what is left in `rest` is read as the
    // merged name.
    const std::string_view pathBytes = fuzz::TakeUntil(rest, '\0');
    const bool raw = data[0] & 2;
    const std::u16string difference = raw ? fuzz::AsUtf16(pathBytes) : fuzz::Widen(pathBytes);
    const std::u16string name = raw ? fuzz::AsUtf16(rest) : fuzz::Widen(rest);

    // rfind takes the last separator, so for the path "d<sep>e<sep>f" the file name is "f";
    // without any separator the whole path counts as the file name.
    const std::size_t sep = difference.rfind(kPathSeparator);
    const std::u16string fileName = sep == std::u16string::npos ? difference : difference.substr(sep + 1);

    const std::optional<std::u16string> suggested = SuggestMergedName(difference, autoNaming);
    // Each case pins down one outcome: no separator means no suggestion, manual naming gives back
    // the file name, and an automatic suggestion (if any) is a bare name ending in ".lngs".
    if (sep == std::u16string::npos) {
        FUZZ_CHECK(!suggested, "a path without a separator changed the name");
    } else if (!autoNaming) {
        FUZZ_CHECK(suggested && *suggested == fileName, "without automatic naming the name is not the file name");
    } else if (suggested) {
        FUZZ_CHECK(suggested->size() >= 5 && suggested->compare(suggested->size() - 5, 5, u".lngs") == 0,
                   "an automatic name that does not end in .lngs");
        FUZZ_CHECK(suggested->find(kPathSeparator) == std::u16string::npos, "a suggested name holds a separator");
    }

    const std::u16string merged = ComposeMergedPath(difference, name);
    // The merged path must be some folder followed by exactly the merged name, even when the name
    // is empty.
    FUZZ_CHECK(merged.size() >= name.size() && merged.compare(merged.size() - name.size(), name.size(), name) == 0,
               "the merged path does not end in the merged name");
    // Whatever comes before the name is taken as the folder; it must be a prefix of the difference
    // path and either empty or ending in a separator.
    const std::u16string folder = merged.substr(0, merged.size() - name.size());
    FUZZ_CHECK(difference.compare(0, folder.size(), folder) == 0,
               "the merged path is not in the difference file's folder");
    FUZZ_CHECK(folder.empty() || folder.back() == kPathSeparator, "the folder does not end with a separator");
    return 0;
}
