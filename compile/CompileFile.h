#pragma once
// The compile of one work-list file into the file the game reads (the path
// without its last character): lines with a quoted text get the text
// converted, everything else is copied.
#include <memory>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/CompiledWriter.h"
#include "compile/ConvertText.h"
#include "compile/LineRules.h"
#include "compile/OutOfRangeList.h"
#include "job/JobFrame.h"
#include "job/JobRewrites.h"

// The compiled file of a work-list file: its path without the last character.
std::u16string CompiledPathOf(const std::u16string& path);

// Compiles the files of one job. It holds what is built once per job (the
// patterns, a flat copy of the character table) and buffers reused for every
// line; the out-of-range list is the job's and spans all its files.
class FileCompiler {
public:
    // With `rewrites`, compiled files wait in the job's batch: a Done outcome
    // then means "done unless its commit fails" (JobRewrites::LateFailures);
    // without, each is committed at once.
    FileCompiler(const CharTable& table, CompileOptions options, OutOfRangeList& outOfRange,
                 JobRewrites* rewrites = nullptr);

    // Done; skipped (silently) when the file cannot be opened or its compiled
    // file cannot be created; failed, with the reason, when reading, writing
    // or matching a line went wrong. A compiled file is only ever replaced by
    // a complete one: it is written beside the target and renamed into place.
    FileOutcome CompileFile(const std::u16string& path);

private:
    void CompileLine(std::u16string& line);

    OutOfRangeList& m_outOfRange;
    JobRewrites* m_rewrites;
    CharCodes m_codes;
    LineRules m_rules;
    CompiledWriter m_writer;
};
