#pragma once
// The window's worker thread: one job at a time, its stop flag, closing the
// window while a job runs, and the join. The owner (the main dialog) lives on
// the window's thread; the job's calls into the window run there while the
// worker waits (OnThreadOf), so the window's thread never blocks on the
// worker, except in Shutdown(), which keeps serving those calls.
#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

class CJobThread {
public:
    // `ended(aborted)` is told on the owner's thread: false when the job
    // returned, true when it broke off with an exception.
    using Ended = std::function<void(bool aborted)>;

    explicit CJobThread(QObject* owner) : m_owner(owner) {}
    ~CJobThread() { Shutdown(); }
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    // From Start() until `ended` has been told.
    bool Running() const { return m_running; }
    // The flag the job's context reads; set by RequestStop() and closing.
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    void RequestStop() { m_stop = true; }

    // Runs `work` on a new worker thread; false (nothing started) while a
    // job runs. Call on the owner's thread.
    bool Start(std::function<void()> work, Ended ended);

    // Closing while a job runs: the job is asked to stop after the file in
    // hand, and `close` runs on the owner's thread once the job has ended
    // (after `ended`). Call only while Running().
    void CloseWhenEnded(std::function<void()> close);
    bool CloseWanted() const { return static_cast<bool>(m_close); }
    // True from Shutdown() on: nothing may wait for the user any more.
    bool ShuttingDown() const { return m_shuttingDown; }

    // For the owner's destructor: asks the job to stop, serves the owner's
    // thread until the job has ended (the job's calls need it) and joins.
    // Neither `ended` nor the close runs then: the owner is going away.
    void Shutdown();

private:
    void OnEnded(bool aborted, const Ended& ended);

    QObject* m_owner;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_running = false;       // owner's thread only
    bool m_shuttingDown = false;  // owner's thread only
    std::function<void()> m_close;
};
