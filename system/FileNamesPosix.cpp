// POSIX file names: bytes, converted with the locale's code set both ways.
#include <cctype>
#include <memory>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"

// File names are bytes here. They are converted with the locale's code set
// both ways; a byte that the code set cannot decode becomes the lone
// surrogate U+DC00 + byte, and such a unit turns back into that byte, so a
// name that cannot be converted still names its file.
namespace {

std::mutex g_codeSetMutex;
std::string g_codeSetOverride;  // set by tests

std::string FileNameCodeSet() {
    {
        std::lock_guard<std::mutex> lock(g_codeSetMutex);
        if (!g_codeSetOverride.empty()) return g_codeSetOverride;
    }
    static const std::string codeSet = platform::LocaleCodeSet();
    return codeSet;
}

bool IsUtf8CodeSet(const std::string& cs) {
    std::string n;
    for (char c : cs)
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The C/POSIX locale's ASCII is taken as UTF-8, as the rest of the system does.
    return n.empty() || n == "UTF8" || n == "ANSIX341968" || n == "ASCII";
}

void U_CALLCONV EscapeUndecodable(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                                  UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    for (int32_t k = 0; k < length; ++k) {
        const UChar escaped = static_cast<UChar>(kByteEscapeBase + static_cast<unsigned char>(codeUnits[k]));
        ucnv_cbToUWriteUChars(args, &escaped, 1, 0, err);
    }
    *err = U_ZERO_ERROR;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const std::string& codeSet) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(codeSet.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), EscapeUndecodable, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return conv;
}

std::string EncodeWith(UConverter* conv, const std::u16string& text) {
    std::string out;
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end == runStart) return;
        std::string buf((end - runStart) * 4 + 8, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(conv);
        const int32_t n = ucnv_fromUChars(conv, buf.data(), static_cast<int32_t>(buf.size()), text.data() + runStart,
                                          static_cast<int32_t>(end - runStart), &status);
        // A character the code set cannot hold: the name can only be meant as UTF-8.
        out += U_SUCCESS(status)
                   ? buf.substr(0, static_cast<std::size_t>(n))
                   : ToUtf8(std::u16string_view(text).substr(runStart, end - runStart), Undecodable::Escape);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsByteEscape(text[i])) continue;
        flushRun(i);
        out += static_cast<char>(text[i] - kByteEscapeBase);
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

std::u16string DecodeWith(UConverter* conv, const std::string& bytes) {
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv);
    const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return FromUtf8(bytes, Undecodable::Escape);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The converter of the locale's code set for this thread; null for UTF-8.
UConverter* ThreadConverter() {
    thread_local std::string openedFor;
    thread_local ConverterPtr conv;
    const std::string codeSet = FileNameCodeSet();
    if (IsUtf8CodeSet(codeSet)) return nullptr;
    if (!conv || openedFor != codeSet) {
        conv = OpenConverter(codeSet);
        openedFor = codeSet;
    }
    return conv.get();
}

}  // namespace

void SetFileNameCodeSetForTesting(const std::string& codeSet) {
    std::lock_guard<std::mutex> lock(g_codeSetMutex);
    g_codeSetOverride = codeSet;
}

std::filesystem::path ToFsPath(const std::u16string& path) {
    UConverter* conv = ThreadConverter();
    return std::filesystem::path(conv ? EncodeWith(conv, path) : ToUtf8(path, Undecodable::Escape));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
    UConverter* conv = ThreadConverter();
    return conv ? DecodeWith(conv, path.native()) : FromUtf8(path.native(), Undecodable::Escape);
}
