// startup_bench [PAIRS]: writes a dict.db of PAIRS pairs (1,000,000 by
// default) and a small QEL.db into a temporary program folder, then starts
// the main dialog twice: reading the data files in the background (as the
// program does) and waiting for them before it shows itself (the plain
// form). For each it prints the time from the dialog's construction until
// it has been shown and painted, and until the data files were taken in,
// and (on Linux) the resident memory the window holds once they are, over
// what the process held before it was made.
// Runs on whatever platform Qt is given (offscreen when none is).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#ifdef __linux__
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "window/AppIcon.h"
#include "window/ZUDezevorDlg.h"

namespace {
void WriteUtf16(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::exit(2);
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.write(bytes);
}

// The process's resident memory in MiB (0 where /proc is not there).
double ResidentMiB() {
#ifdef __linux__
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

struct Times {
    double shownMs = 0;
    double loadedMs = 0;
    double addedMiB = 0;  // resident once loaded, less resident before the dialog was made
};

Times Start(const QString& folder, CZUDezevorDlg::DataFiles how) {
    const double before = ResidentMiB();
    QElapsedTimer clock;
    clock.start();
    Times times;
    CZUDezevorDlg dialog(folder);
    dialog.OnInitDialog(how);
    dialog.show();
    dialog.repaint();  // painted, not just asked to paint
    QApplication::processEvents();
    times.shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    while (!dialog.DataFilesLoaded()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    times.loadedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    times.addedMiB = ResidentMiB() - before;
    return times;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitWindowResources();
    const long pairs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;

    QTemporaryDir folder;
    WriteUtf16(folder.filePath(QStringLiteral("QEL.db")), QStringLiteral("0x4f60\r\n0x597d\r\n"));
    QString dict;
    dict.reserve(static_cast<qsizetype>(pairs) * 22);
    for (long i = 0; i < pairs; ++i) dict += QStringLiteral("词%1;詞%1\r\n").arg(i, 7, 10, QLatin1Char('0'));
    WriteUtf16(folder.filePath(QStringLiteral("dict.db")), dict);
    dict.clear();

    // The page cache warm for both: the first run reads the file once. Its
    // memory is the one to tell: later windows reuse what the first freed.
    const Times first = Start(folder.path(), CZUDezevorDlg::DataFiles::Wait);
    const Times background = Start(folder.path(), CZUDezevorDlg::DataFiles::InBackground);
    const Times waiting = Start(folder.path(), CZUDezevorDlg::DataFiles::Wait);
    std::printf("dict.db with %ld pairs\n", pairs);
    std::printf("%-34s %12s %12s\n", "", "shown (ms)", "loaded (ms)");
    std::printf("%-34s %12.1f %12.1f\n", "read in the background", background.shownMs, background.loadedMs);
    std::printf("%-34s %12.1f %12.1f\n", "read before showing (plain form)", waiting.shownMs, waiting.loadedMs);
    std::printf("window on screen %.1fx sooner\n", waiting.shownMs / background.shownMs);
    if (first.addedMiB > 0)
        std::printf("the first window with its data files taken in: %.1f MiB resident over the process before it\n",
                    first.addedMiB);
    return 0;
}
