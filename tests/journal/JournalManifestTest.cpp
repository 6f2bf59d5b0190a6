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
    m.request = "replace s2t classic 0123456789abcdef";
    m.finished = true;
    m.end = JobEnd::Stopped;
    m.resumed = true;
    m.resumedBy = "20261215-090000-1";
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
    EXPECT_EQ(back->request, m.request);
    EXPECT_TRUE(back->finished);
    EXPECT_EQ(back->end, JobEnd::Stopped);
    EXPECT_TRUE(back->resumed);
    EXPECT_EQ(back->resumedBy, m.resumedBy);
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

// Whether a rerun takes a job up follows from how it ended and whether a
// rerun already did the rest; each combination comes back as it was written.
TEST(JournalManifest, HowAJobEndedComesBack) {
    struct Case {
        bool finished;
        JobEnd end;
        bool resumed;
        std::string resumedBy;
        bool awaits;
    };
    for (const Case& c : {Case{false, JobEnd::Complete, false, "", true},
                          Case{true, JobEnd::Complete, false, "", false}, Case{true, JobEnd::Stopped, false, "", true},
                          Case{true, JobEnd::Partial, false, "", true}, Case{false, JobEnd::Complete, true, "", false},
                          Case{true, JobEnd::Partial, true, "20261215-090000-1", false}}) {
        JournalManifest m = Sample();
        m.finished = c.finished;
        m.end = c.end;
        m.resumed = c.resumed;
        m.resumedBy = c.resumedBy;
        const auto back = ParseManifest(SerializeManifest(m));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->finished, c.finished);
        if (c.finished) {
            EXPECT_EQ(back->end, c.end);
        }
        EXPECT_EQ(back->resumed, c.resumed);
        EXPECT_EQ(back->resumedBy, c.resumedBy);
        EXPECT_EQ(back->AwaitsResume(), c.awaits);
    }
    // A job with no request writes an empty one, and no rerun takes it up.
    JournalManifest m = Sample();
    m.finished = false;
    m.request.clear();
    const auto back = ParseManifest(SerializeManifest(m));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->request.empty());
    EXPECT_FALSE(back->AwaitsResume());
}

// Manifests written before jobs recorded their request are still read (and
// taken back), as jobs no rerun takes up; the first format knows no stop.
TEST(JournalManifest, TheFirstFormatIsStillRead) {
    const auto old = ParseManifest(
        "DADezura undo journal 1\njob 20261214-183155-1\ntime 1765737115123456789\nkind replace\nstate open\n"
        "over-limit no\nfiles 1\nfile 0\npath 10:/tmp/a.txt\nkept link 0\nold 2049 7 3 1765737115000000000\n"
        "new 2049 8 10 1765737116000000000\ncheck 060e7156\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->jobId, "20261214-183155-1");
    EXPECT_FALSE(old->finished);
    EXPECT_TRUE(old->request.empty());
    EXPECT_EQ(old->end, JobEnd::Complete);
    EXPECT_FALSE(old->resumed);
    ASSERT_EQ(old->files.size(), 1u);
    EXPECT_EQ(old->files[0].newIdentity, Id(2049, 8, 10, 1765737116000000000));
    EXPECT_FALSE(ParseManifest(
        "DADezura undo journal 1\njob 20261214-183155-1\ntime 1765737115123456789\nkind replace\nstate stopped\n"
        "over-limit no\nfiles 1\nfile 0\npath 10:/tmp/a.txt\nkept link 0\nold 2049 7 3 1765737115000000000\n"
        "new 2049 8 10 1765737116000000000\ncheck a0fc20bd\n"));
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
    m = Sample();
    m.request = "replace\nstate finished";  // a request is one line of printable text
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
    m = Sample();
    m.resumedBy = "../escape";
    EXPECT_FALSE(ParseManifest(SerializeManifest(m)));
}
