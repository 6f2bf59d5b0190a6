/*
 * Builds the console's undo journal from two environment variables, each read as plain decimal
 * digits; other text leaves the default limit in place.
 */
#include "cli/ConsoleJournal.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A whole non-negative number from the environment; nothing when unset or not a number.
std::optional<std::uint64_t> NumberFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::uint64_t n = 0;
    for (const char* p = value; *p; ++p) {
        // Stops before n*10+9 could pass UINT64_MAX; a sign, a space or a letter makes the whole
        // value count as unset.
        if (*p < '0' || *p > '9' || n > (UINT64_MAX - 9) / 10) return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return n;
}

}  // namespace

std::shared_ptr<UndoJournal> ConsoleJournal() {
    JournalOptions options;
    if (const auto jobs = NumberFromEnvironment("DADEZURA_UNDO_JOBS")) {
        // Zero jobs turns the journal off, and callers get null.
        if (*jobs == 0) return nullptr;
        options.limits.maxJobs = static_cast<std::size_t>(*jobs);
    }
    // Values of 2^40 MiB or more are ignored because the shift by 20 would overflow 64 bits; 512,
    // for example, becomes 536870912 bytes.
    if (const auto mib = NumberFromEnvironment("DADEZURA_UNDO_MAX_MB"); mib && *mib < (std::uint64_t(1) << 40))
        options.limits.maxBytes = *mib << 20;
    return std::make_shared<UndoJournal>(UndoJournal::DefaultFolder(), options);
}
