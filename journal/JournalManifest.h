#pragma once
// The manifest of one job in the undo journal: which job, when, what kind,
// what it was asked to do (its request, as the job states it), whether it
// reached its end, and for every file it replaced the path, how its old
// version was kept, the old version's identity and the identity the job's new
// file has once it stands in the path's place. It is written and synced
// before the first rename of the job, so after a crash it still says exactly
// what was replaced, and a rerun of the same request can tell which files
// the broken-off job already did (job/JobResume.h).
//
// The format is text a person can read, but nothing in it is ambiguous:
// a path is written as its length, a colon and its bytes exactly as the
// system names the file (any byte, newlines included, on POSIX; the UTF-16
// code units, little-endian, on Windows), and every other field is a keyword
// and plain numbers on a line of its own. The last line is a CRC-32 of all
// the bytes before it. The parser is strict (every line, keyword and number
// in its place, nothing after the checksum) and checks the sum, so a cut off,
// damaged or foreign file is refused as a whole, never half trusted.
// The first format (no request, no stop and no resume) is still read: such a
// job is one no rerun takes up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/FileIdentity.h"

enum class JobKind { Replace, Compile, Merge, GlyphAppend, Undo };

// How far a job's work went once its renames were all made.
enum class JobEnd {
    Complete,  // every file it was asked to do
    Stopped,   // stopped before its last file (Ctrl-C, the window closed)
    // It reached its last file, but took up only part of what an interrupted
    // job of the same request left (a rerun over some of its files): it
    // belongs to that unfinished work, and the rerun that does the rest
    // passes over its files too.
    Partial,
};

// "replace", "compile", "merge", "glyph-append", "undo".
std::string_view JobKindName(JobKind kind);
std::optional<JobKind> JobKindFromName(std::string_view name);

// How the old version of a file was kept in the job's folder.
enum class KeptBy {
    Link,  // a further name of the old file itself: no data copied
    Copy,  // a copy of its bytes, with its modification time
};

struct KeptFile {
    // The path of the replaced file as the system names it (POSIX: its bytes;
    // Windows: its UTF-16 code units).
    std::filesystem::path::string_type path;
    KeptBy keptBy = KeptBy::Link;
    std::uint64_t keptNumber = 0;  // the kept file is "kept-<number>" in the job's folder
    FileIdentity oldIdentity;      // the file the job replaced (always valid)
    FileIdentity newIdentity;      // the job's new file, as it stands once renamed into place
};

struct JournalManifest {
    std::string jobId;
    std::int64_t timeNs = 0;  // when the job began, nanoseconds since 1970 (UTC)
    JobKind kind = JobKind::Replace;
    // What the job was asked to do, as the job states it (the replacement:
    // direction, mode and a digest of the dictionary's pairs); empty for a
    // job no rerun takes up. Printable ASCII, no line end.
    std::string request;
    // False while the job runs (and for ever after a crash): some of the
    // renames may not have happened. A restore handles both cases alike.
    bool finished = false;
    // For a finished job: how far its work went (a rerun takes up a job
    // that is not Complete, as it does one that broke off).
    JobEnd end = JobEnd::Complete;
    // A later run of the same request did what this one left (it was
    // interrupted, and the rerun reached its end): no rerun skips its files
    // any more. `resumedBy` names that run's own job when it kept one.
    bool resumed = false;
    std::string resumedBy;
    // The job alone holds more than the journal's byte limit (it is kept
    // all the same, as the newest job; see UndoJournal).
    bool overLimit = false;
    std::vector<KeptFile> files;

    // The bytes of the old versions together.
    std::uint64_t KeptBytes() const;
    // A job with a request that broke off, was stopped or is partial, and
    // that no rerun has taken up to its end yet.
    bool AwaitsResume() const { return !request.empty() && (!finished || end != JobEnd::Complete) && !resumed; }
};

// Whether a file recorded in a manifest (`recorded`) is still in the state
// the record names, seen now at its path (`now`). The device number is left
// out: it names the mount, not the file, and a disk that comes back (a
// removable disk, a loop device, a network share mounted again) may get
// another one. The inode, the size and the modification time to the
// nanosecond must match. Where a file system makes up its inode numbers at
// each mount (FAT, some network shares) no state matches after a remount:
// such a file counts as changed, which leaves it alone.
bool SameFileState(const FileIdentity& now, const FileIdentity& recorded);

// Whether `request` can stand in a manifest: printable ASCII, at most 1,024 bytes.
bool IsValidRequest(std::string_view request);

std::string SerializeManifest(const JournalManifest& manifest);
// Nothing unless `bytes` is a whole, undamaged manifest of this format.
std::optional<JournalManifest> ParseManifest(std::string_view bytes);

// The name a kept file has in its job's folder: "kept-<number>". Made from a
// number, never read from the manifest as a name, so nothing in a manifest can
// lead a restore out of the job's folder.
std::string KeptFileName(std::uint64_t number);
