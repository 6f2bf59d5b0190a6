// The cached automaton: a replacer mapped from the cache replaces exactly as
// one built afresh, and a cache that is damaged, cut short, foreign or built
// from other pairs is never used but rebuilt.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "system/Paths.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "vocab/AutomatonImage.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplacerCache.h"
#include "vocab/RequestDigest.h"
#include "vocab/TermReplace.h"

namespace {

using D = ReplaceDirection;

// Few units, so terms overlap, nest and feed each other; one of them never
// appears in a term (a separator).
std::u16string RandomText(std::mt19937& rng, std::size_t maxLength) {
    static constexpr char16_t kUnits[] = u"abcd汉漢 ";
    std::uniform_int_distribution<std::size_t> length(0, maxLength), unit(0, 6);
    std::u16string text(length(rng), u'a');
    for (char16_t& c : text) c = kUnits[unit(rng)];
    return text;
}

Dictionary RandomDictionary(std::mt19937& rng) {
    Dictionary dict;
    std::uniform_int_distribution<std::size_t> pairs(1, 200);
    for (std::size_t n = pairs(rng); n > 0; --n) {
        dict.m_arrSimplified.push_back(RandomText(rng, 4));
        dict.m_arrTraditional.push_back(RandomText(rng, 4));
    }
    return dict;
}

Dictionary SmallDictionary() {
    Dictionary dict;
    dict.m_arrSimplified = {u"汉字", u"汉", u"语言"};
    dict.m_arrTraditional = {u"漢字", u"漢", u"語言"};
    return dict;
}

std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(ReplacerCache, AReplacerFromTheCacheReplacesAsOneBuiltAfresh) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const Dictionary dict = RandomDictionary(rng);
        const D direction = round % 2 ? D::TraditionalToSimplified : D::SimplifiedToTraditional;
        TempDir dir;
        CacheUse first = CacheUse::NotCached, second = CacheUse::NotCached;
        auto built = CachedVocabularyReplacer(dict, direction, dir.U16("cache"), &first);
        auto loaded = CachedVocabularyReplacer(dict, direction, dir.U16("cache"), &second);
        VocabularyReplacer fresh(dict, direction);
        EXPECT_EQ(first, CacheUse::Rebuilt);
        EXPECT_EQ(second, CacheUse::Loaded);
        for (int t = 0; t < 20; ++t) {
            const std::u16string text = RandomText(rng, 300);
            // A dictionary that grows the text without end is refused alike.
            auto applied = [&](TermReplacer& replacer) {
                try {
                    return replacer.Apply(text);
                } catch (const RunawayReplacement& runaway) {
                    return u"refused at " + runaway.OldTerm() + u";" + runaway.NewTerm();
                }
            };
            const std::u16string expected = applied(fresh);
            EXPECT_EQ(applied(*built), expected);
            EXPECT_EQ(applied(*loaded), expected);
        }
    }
}

TEST(ReplacerCache, AChangedDictionaryOrDirectionIsBuiltAgain) {
    TempDir dir;
    const std::u16string folder = dir.U16("cache");
    Dictionary dict = SmallDictionary();
    CacheUse use = CacheUse::NotCached;
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
    ASSERT_EQ(use, CacheUse::Rebuilt);

    dict.m_arrTraditional = {u"漢字", u"乙", u"語言"};  // one term changed: another key
    auto changed = CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
    EXPECT_EQ(use, CacheUse::Rebuilt);
    EXPECT_EQ(changed->Apply(u"汉字 汉"), u"乙字 乙");  // the last pair first
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
    EXPECT_EQ(use, CacheUse::Loaded);

    // The other direction has a cache of its own.
    auto back = CachedVocabularyReplacer(dict, D::TraditionalToSimplified, folder, &use);
    EXPECT_EQ(use, CacheUse::Rebuilt);
    EXPECT_EQ(back->Apply(u"漢字 乙"), u"汉字 汉");
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
    EXPECT_EQ(use, CacheUse::Loaded);
}

// The journal keeps the digest of each replacement: a rerun after an
// interruption finds that run's files by it, so its bytes never change.
TEST(RequestDigest, StaysWhatEarlierRunsRecorded) {
    const Dictionary dict = SmallDictionary();
    EXPECT_EQ(RequestDigestOnce(D::SimplifiedToTraditional, ReplaceMode::Classic, dict).Get(),
              "replace s2t classic 0990cb3e9b1d47ea6a31f757f31094743b43679223663a381343af70c57919e0");
    EXPECT_EQ(RequestDigestOnce(D::TraditionalToSimplified, ReplaceMode::LongestMatch, dict).Get(),
              "replace t2s longest f8e80d66efd61b20d28eef2e6a3d102342d6168f4d8459d52a75756796201ca3");
}

// The job hands over the digest it records in its journal, so the pairs are
// hashed once; a digest of another direction or mode is no key for this one.
TEST(ReplacerCache, TheJobsDigestGivesTheSameKeyAndAnotherRequestsIsNotUsed) {
    TempDir dir;
    const std::u16string folder = dir.U16("cache");
    const Dictionary dict = SmallDictionary();
    RequestDigestOnce s2t(D::SimplifiedToTraditional, ReplaceMode::Classic, dict);
    CacheUse use = CacheUse::NotCached;
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use, &s2t);
    ASSERT_EQ(use, CacheUse::Rebuilt);
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
    EXPECT_EQ(use, CacheUse::Loaded);

    RequestDigestOnce t2s(D::TraditionalToSimplified, ReplaceMode::Classic, dict);
    RequestDigestOnce longest(D::SimplifiedToTraditional, ReplaceMode::LongestMatch, dict);
    for (RequestDigestOnce* other : {&t2s, &longest}) {
        auto replacer = CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use, other);
        EXPECT_EQ(use, CacheUse::Loaded);
        EXPECT_EQ(replacer->Apply(u"汉字 汉 语言"), u"漢字 漢 語言");
    }
    // The t2s cache is its own, built once and then found.
    CachedVocabularyReplacer(dict, D::TraditionalToSimplified, folder, &use, &t2s);
    EXPECT_EQ(use, CacheUse::Rebuilt);
    CachedVocabularyReplacer(dict, D::TraditionalToSimplified, folder, &use);
    EXPECT_EQ(use, CacheUse::Loaded);
}

TEST(ReplacerCache, EveryFlippedByteAndEveryCutIsRejected) {
    const Dictionary dict = SmallDictionary();
    const AutomatonKey key = ClassicAutomatonKey(dict, D::SimplifiedToTraditional);
    AutomatonBlock block = BuildAutomatonImage(dict.m_arrSimplified, dict.m_arrTraditional, key);
    auto* bytes = reinterpret_cast<std::byte*>(block.data());
    const std::size_t size = block.size() * sizeof(block[0]);
    AutomatonView view;
    ASSERT_TRUE(ReadAutomatonImage(bytes, size, key, view));

    // Every byte of the header, the unit set and every variable section; in
    // the middle of the root table (a quarter of a megabyte, the same for
    // every dictionary) one byte in 61, which keeps the test short.
    std::size_t accepted = 0;
    constexpr std::size_t kEnds = 16384;
    for (std::size_t i = 0; i < size; i += (i < kEnds || i + kEnds >= size) ? 1 : 61) {
        bytes[i] ^= std::byte{0xFF};
        if (ReadAutomatonImage(bytes, size, key, view)) ++accepted;
        bytes[i] ^= std::byte{0xFF};
    }
    EXPECT_EQ(accepted, 0u);
    for (std::size_t cut : {std::size_t{0}, std::size_t{8}, std::size_t{64}, size / 2, size - 8})
        EXPECT_FALSE(ReadAutomatonImage(bytes, cut, key, view)) << cut;

    AutomatonKey other = key;
    other[31] ^= 1;  // another dictionary's cache
    EXPECT_FALSE(ReadAutomatonImage(bytes, size, other, view));
    ASSERT_TRUE(ReadAutomatonImage(bytes, size, key, view));
}

TEST(ReplacerCache, DamageBehindAValidSumNeverLeadsOutsideTheBlock) {
    // A block damaged and resealed (as a foreign writer could make one):
    // the checks behind the sum must reject it, or the replacer must run on
    // it without reading outside it or looping (the sanitizer build watches
    // the reads). Every byte but those of the root table, whose entries are
    // only bounded.
    std::mt19937 rng(7);
    const Dictionary dict = RandomDictionary(rng);
    const AutomatonKey key = ClassicAutomatonKey(dict, D::SimplifiedToTraditional);
    const AutomatonBlock intact = BuildAutomatonImage(dict.m_arrSimplified, dict.m_arrTraditional, key);
    const std::size_t size = intact.size() * sizeof(intact[0]);
    std::vector<std::u16string> texts;
    for (int t = 0; t < 4; ++t) texts.push_back(RandomText(rng, 200));
    constexpr std::size_t kRootTable = 88 + 8192;  // the header and the unit set come first
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; i = i + 1 == kRootTable ? kRootTable + 65536 * 4 : i + 1) {
        AutomatonBlock block = intact;
        reinterpret_cast<std::byte*>(block.data())[i] ^= std::byte{0x5A};
        SealAutomatonImage(block);
        auto owner = std::make_shared<const AutomatonBlock>(std::move(block));
        AutomatonView view;
        if (!ReadAutomatonImage(reinterpret_cast<const std::byte*>(owner->data()), size, key, view)) continue;
        ++used;
        VocabularyReplacer replacer(owner, view);
        for (const std::u16string& text : texts) replacer.Apply(text);
    }
    // Most of such damage is caught by the checks; some (a changed unit of a
    // term) is no fault of shape and changes only the result.
    EXPECT_LT(used, size / 2);
}

TEST(ReplacerCache, ADamagedCacheFileIsRebuiltAndReplaced) {
    const Dictionary dict = SmallDictionary();
    struct Case {
        const char* what;
        void (*damage)(std::vector<char>&);
    };
    const Case cases[] = {
        {"a byte flipped in the middle", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
        {"a byte flipped in the header", [](std::vector<char>& b) { b[9] ^= 0x01; }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 8); }},
        {"grown", [](std::vector<char>& b) { b.resize(b.size() + 8, 0); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"foreign", [](std::vector<char>& b) { b.assign(4096, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::u16string folder = dir.U16("cache");
        CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder);
        const std::filesystem::path file = ToFsPath(ClassicAutomatonPath(folder, D::SimplifiedToTraditional));
        const std::vector<char> intact = ReadBytes(file);
        std::vector<char> damaged = intact;
        c.damage(damaged);
        WriteBytes(file, damaged);

        CacheUse use = CacheUse::NotCached;
        auto replacer = CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
        EXPECT_EQ(use, CacheUse::Rebuilt);
        EXPECT_EQ(replacer->Apply(u"汉字 汉 语言"), u"漢字 漢 語言");
        EXPECT_EQ(ReadBytes(file), intact);  // written again, whole
    }
}

TEST(ReplacerCache, AnUnwritableFolderStillGivesAReplacer) {
    TempDir dir;
    dir.Write("blocked", "a file where the cache folder should be");
    CacheUse use = CacheUse::NotCached;
    auto replacer = CachedVocabularyReplacer(SmallDictionary(), D::SimplifiedToTraditional, dir.U16("blocked"), &use);
    EXPECT_EQ(use, CacheUse::Rebuilt);
    EXPECT_EQ(replacer->Apply(u"汉字"), u"漢字");
}

// What stands at the cache's path is another program's to change: a FIFO
// there never blocks the start, and a cache file cut short in place while a
// replacer from it is in use never ends the run.
TEST(ReplacerCache, AFifoAtTheCachesPathNeverBlocks) {
    DZ_SKIP_ON_WINDOWS("FIFOs");
#ifndef _WIN32
    TempDir dir;
    const std::u16string folder = dir.U16("cache");
    std::filesystem::create_directories(ToFsPath(folder));
    const std::filesystem::path fifo = ToFsPath(ClassicAutomatonPath(folder, D::SimplifiedToTraditional));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto made = std::async(std::launch::async, [&] {
        return CachedVocabularyReplacer(SmallDictionary(), D::SimplifiedToTraditional, folder);
    });
    if (made.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the open waits for a writer";
        ::close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));  // lets it go
    }
    EXPECT_EQ(made.get()->Apply(u"汉字"), u"漢字");
#endif
}

TEST(ReplacerCacheDeathTest, ACacheFileCutInPlaceNeverEndsTheRun) {
    DZ_SKIP_ON_WINDOWS("a file open elsewhere cannot be cut there");
    TempDir dir;
    const std::u16string folder = dir.U16("cache");
    const Dictionary dict = SmallDictionary();
    CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder);
    EXPECT_EXIT(
        {
            CacheUse use = CacheUse::NotCached;
            auto replacer = CachedVocabularyReplacer(dict, D::SimplifiedToTraditional, folder, &use);
            std::filesystem::resize_file(ToFsPath(ClassicAutomatonPath(folder, D::SimplifiedToTraditional)), 0);
            const bool replaced = use == CacheUse::Loaded && replacer->Apply(u"汉字 语言") == u"漢字 語言";
            std::exit(replaced ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
