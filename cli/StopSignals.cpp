#include "cli/StopSignals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/ConsolePlatform.h"
#include "cli/ConsoleText.h"
#include "textfile/SafeRewrite.h"

namespace {
std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignals{0};  // how many came
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int sig) {
#ifdef _WIN32
    std::signal(sig, OnStopSignal);  // the system puts the default back after each one
#endif
    g_signal = sig;
    g_stop.store(true);
    g_stopSignals.fetch_add(1);
}

// What a signal handler may not do (print, remove files) is done here: the
// first stop is told at once, even while a slow file is in hand; the second
// discards the file in hand (and what waits to be written) and ends the
// process without waiting for that file.
void WatchStopSignals() {
    int told = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int signals = g_stopSignals.load();
        if (signals == told) continue;
        if (signals >= 2) {
            DiscardUncommittedRewrites();
            PrintErr(u"dadezura-cli：已立即停止，正在处理和尚未写入的文件保持原样。\n");
            std::_Exit(128 + static_cast<int>(g_signal));
        }
        told = signals;
        PrintErr(u"dadezura-cli：正在停止，当前文件处理完后结束；再按一次 Ctrl-C 立即停止（当前文件保持原样）。\n");
    }
}
}  // namespace

const std::atomic<bool>* StopFlag() { return &g_stop; }

void InstallStopSignals() {
    static std::once_flag watching;
    std::call_once(watching, [] {
        try {
            std::thread(WatchStopSignals).detach();
        } catch (const std::system_error&) {
            // No thread to be had: a stop still comes after the file in hand.
        }
    });
    console::InstallStopHandler(OnStopSignal);
}

int StatusAfterStop(int status) { return g_signal != 0 ? 128 + static_cast<int>(g_signal) : status; }
