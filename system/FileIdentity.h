#pragma once
// What tells one state of a file from another: the same device and inode
// (volume and file index on Windows), the same size and the same modification
// time. A rewrite compares the file it read with what stands at the target
// just before it replaces it, so an edit that another program made meanwhile
// is never overwritten.
#include <cstdint>

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool valid = false;  // false: nothing was recorded (or nothing exists)

    bool operator==(const FileIdentity&) const = default;
};
