/*
 * Turns command-line arguments into the core's UTF-16 paths and checks them. ArgumentAsPath is the
 * single conversion every other function goes through. HasEmptyOperand and RootOperand catch
 * operands that would name the current folder or a file system root. FillWorkList feeds named
 * files and walked folders into the caller's list through a WorkListAdder over an in-memory store,
 * and names on standard error each operand or folder entry it passes over.
 */
#include "cli/Operands.h"

#include <filesystem>
#include <system_error>

#include "cli/ConsolePlatform.h"
#include "cli/ConsoleText.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "worklist/InMemoryWorkListStore.h"
#include "worklist/WorkList.h"

namespace fs = std::filesystem;

std::u16string ArgumentAsPath(const std::string& argument) { return FromFsPath(console::ArgumentPath(argument)); }

bool HasEmptyOperand(const std::vector<std::string>& operands) {
    for (const std::string& operand : operands)
        if (operand.empty()) return true;
    return false;
}

std::optional<std::string> RootOperand(const std::vector<std::string>& operands) {
    for (const std::string& operand : operands)
        if (IsFileSystemRoot(ArgumentAsPath(operand))) return operand;
    return std::nullopt;
}

std::string RootOperandMessage(const std::string& operand) {
    return "'" + operand + "' is the root of a file system, which is not walked; name the game's folder";
}

int FillWorkList(const std::vector<std::string>& paths, std::vector<std::u16string>& files) {
    InMemoryWorkListStore list;
    // The caller's entries move into the store and back at the end, so entries already in `files`
    // stay ahead of the new ones and are visible to the adder.
    list.list = std::move(files);
    WorkListAdder adder(list);
    int passedOver = 0;
    for (const std::string& arg : paths) {
        std::error_code ec;
        // The path is made absolute before the filter and the walk see it, while `given` below
        // keeps the user's spelling for messages.
        const fs::path p = AbsoluteNamedPath(ToFsPath(ArgumentAsPath(arg)));
        const std::u16string path = FromFsPath(p);
        // Messages name the operand as the user gave it.
        const std::u16string given = EscapeControls(ArgumentAsPath(arg));
        // A path given by name is taken as the user means it (a link is
        // followed): a file that passes the filter is an entry, a folder is
        // walked; anything else is named and passed over.
        const fs::file_status st = fs::status(p, ec);
        // A failed status call and a path that does not exist are both counted as one operand
        // passed over.
        if (ec || !fs::exists(st)) {
            PrintErr(u"已跳过（不存在）：" + given + u"\n");
            ++passedOver;
        } else if (fs::is_directory(st)) {
            // The adder's problem list grows across every folder, so only the problems this folder
            // added are printed. With 2 problems before and 5 after, three lines are printed and
            // passedOver grows by 3.
            const std::size_t before = adder.Problems().size();
            adder.AddFolderFiles(path);
            for (std::size_t i = before; i < adder.Problems().size(); ++i) {
                const WalkProblem& problem = adder.Problems()[i];
                PrintErr(u"已跳过（" + problem.cause + u"）：" + EscapeControls(problem.path) + u"\n");
                ++passedOver;
            }
        } else if (PassesWorkListFilter(path)) {
            adder.Add(path);
        } else {
            PrintErr(u"已跳过（不是 .lngs 或 .infos 文件，也不是文件夹）：" + given + u"\n");
            ++passedOver;
        }
    }
    // The store's list, now holding the old entries followed by the new ones, replaces `files`.
    files = std::move(list.list);
    return passedOver;
}
