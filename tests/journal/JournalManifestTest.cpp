// The manifest must say exactly which files a job replaced, whatever bytes
// their names hold, and must never be trusted once damaged.
#include <gtest/gtest.h>

#include <string>

#include "journal/JournalManifest.h"

namespace {

using Native = std::filesystem::path::string_type;

Native NativeOf(std::string_view bytes) { return Native(bytes.begin(), bytes.end()); }

FileIdentity Id(std::uint64_t dev, std::uint64_t ino, std::int64_t size, std::int64_t mtime) {
    return {dev, ino, size, mtime, true};
}

JournalManifest Sample() {
    JournalManifest m;
    m.jobId = "20261214-183155-2";
    m.timeNs = 1765737115123456789;
    m.kind = JobKind::GlyphAppend;
    m.finished = true;
    m.overLimit = true;
    // Names that would break a line-based or space-separated format.
    for (const std::string_view name : {"/tmp/a\nb.txt", "/tmp/ c 9:x\ncheck 00000000\n", "/tmp/\x01\x7f\xff\xfe.lng",
                                        "/tmp/kept link 3\nold 1 2 3 4"}) {
        KeptFile f;
        f.path = NativeOf(name);
        f.keptBy = name.size() % 2 ? KeptBy::Copy : KeptBy::Link;
        f.keptNumber = name.size();
        f.oldIdentity = Id(2049, 18446744073709551615ull, 0, -5);
        f.newIdentity = Id(2049, 7, 123456789012, 1765737115999999999);
        m.files.push_back(f);
    }
    return m;
}

}  // namespace

TEST(JournalManifest, KeepsEveryFieldAndEveryByteOfTheNames) {
    const JournalManifest m = Sample();
    const auto back = ParseManifest(SerializeManifest(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->jobId, m.jobId);
    EXPECT_EQ(back->timeNs, m.timeNs);
    EXPECT_EQ(back->kind, m.kind);
    EXPECT_TRUE(back->finished);
    EXPECT_TRUE(back->overLimit);
    ASSERT_EQ(back->files.size(), m.files.size());
    for (std::size_t i = 0; i < m.files.size(); ++i) {
        EXPECT_EQ(back->files[i].path, m.files[i].path);
        EXPECT_EQ(back->files[i].keptBy, m.files[i].keptBy);
        EXPECT_EQ(back->files[i].keptNumber, m.files[i].keptNumber);
        EXPECT_EQ(back->files[i].oldIdentity, m.files[i].oldIdentity);
        EXPECT_EQ(back->files[i].newIdentity, m.files[i].newIdentity);
    }
    EXPECT_EQ(back->KeptBytes(), 0u);
}

TEST(JournalManifest, EveryKindHasItsName) {
    for (const auto& [kind, name] : {std::pair{JobKind::Replace, "replace"},
                                     {JobKind::Compile, "compile"},
                                     {JobKind::Merge, "merge"},
                                     {JobKind::GlyphAppend, "glyph-append"},
                                     {JobKind::Undo, "undo"}}) {
        EXPECT_EQ(JobKindName(kind), name);
        EXPECT_EQ(JobKindFromName(name), kind);
    }
    EXPECT_FALSE(JobKindFromName("Replace"));
}

TEST(JournalManifest, AnyDamageIsRefused) {
    const std::string good = SerializeManifest(Sample());
    ASSERT_TRUE(ParseManifest(good));
    // One flipped bit anywhere, the file cut off anywhere, or anything after its end.
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
        EXPECT_FALSE(ParseManifest(flipped)) << "bit flipped at " << i;
        EXPECT_FALSE(ParseManifest(good.substr(0, i))) << "cut at " << i;
    }
    EXPECT_FALSE(ParseManifest(good + "\n"));
    EXPECT_FALSE(ParseManifest(good + good));
}

TEST(JournalManifest, ForeignFilesAreRefused) {
    for (const std::string& foreign :
         {std::string(), std::string("DADezura undo journal 2\njob x\n"), std::string("[General]\nkey=value\n"),
          std::string(4096, '\0'), SerializeManifest(Sample()).substr(1)}) {
        EXPECT_FALSE(ParseManifest(foreign));
    }
}

// A manifest can only be made by the writer with a right checksum; these are
// well-formed in every line but one, and the parser must not take them.
TEST(JournalManifest, StrictAboutWhatTheChecksumCovers) {
    JournalManifest m = Sample();
    m.jobId = "../escape";  // a job id never holds a separator
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
    m = Sample();
    m.files[1].keptNumber = m.files[0].keptNumber;  // two files cannot share one kept version
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
    m = Sample();
    m.files[0].path.clear();
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
    m = Sample();
    m.files[0].path += Native::value_type(0);  // no name the system could open
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
}
