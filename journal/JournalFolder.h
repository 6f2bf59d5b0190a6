#pragma once
// The files of one job's folder in the journal, shared by the entry that
// writes it, the listing and the restore that read it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "journal/JournalManifest.h"

inline constexpr const char* kManifestName = "manifest";
inline constexpr const char* kManifestTemp = "manifest.tmp";

// A name the journal gives its job folders, exactly: the job's start
// ("20261214-183155") and a number of up to five digits ("-1"). Anything else
// in the journal's folder is not the journal's and is never touched.
bool IsJobFolderName(std::string_view name);
// The job id a folder's name is; empty when the name is none the journal gives.
std::string JobIdOfFolder(const std::filesystem::path& folder);

// The manifest of the job in `folder`, when it is whole, undamaged and names
// this folder's job; nothing otherwise.
std::optional<JournalManifest> ReadManifest(const std::filesystem::path& folder);

// Writes `manifest` into `folder` in one step (a synced temporary file renamed
// over the old manifest, the folder synced): a reader sees the old manifest
// or the new one. False with `error`.
bool WriteManifest(const std::filesystem::path& folder, const JournalManifest& manifest, std::u16string& error);

// The bytes of the files in `folder` (for a job whose manifest cannot be read).
std::uint64_t FolderBytes(const std::filesystem::path& folder);

// Whether a file in a job's folder has a name the journal gives: the
// manifest, its temporary file, the lock, "kept-<n>".
bool IsJournalFileName(const std::filesystem::path& name);
// Whether `folder` is a real folder (no link) holding nothing but files the
// journal makes: a folder of a job's name whose manifest is gone counts as a
// damaged job only then; one the user put anything else into is not the journal's.
bool HoldsOnlyJournalFiles(const std::filesystem::path& folder);
// Removes the files the journal makes from `folder` (the lock last, unless
// `keepLock`) and then the folder itself if nothing else is left in it.
// Never follows a link and never removes a folder inside: what the journal
// did not make stays. True when the folder is gone.
bool RemoveJobFolder(const std::filesystem::path& folder, bool keepLock = false);
