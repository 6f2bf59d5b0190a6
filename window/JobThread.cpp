#include "window/JobThread.h"

#include <QCoreApplication>
#include <QMetaObject>

bool CJobThread::Start(std::function<void()> work, Ended ended) {
    if (m_running || m_shuttingDown) return false;
    if (m_thread.joinable()) m_thread.join();  // the last job's thread, already at its end
    m_running = true;
    m_stop = false;
    m_close = nullptr;
    m_thread = std::thread([this, work = std::move(work), ended = std::move(ended)] {
        bool aborted = false;
        try {
            work();
        } catch (...) {
            aborted = true;  // told on the owner's thread
        }
        // Queued: the owner's thread runs it once it is back in its event loop.
        QMetaObject::invokeMethod(
            m_owner, [this, aborted, ended] { OnEnded(aborted, ended); }, Qt::QueuedConnection);
    });
    return true;
}

void CJobThread::OnEnded(bool aborted, const Ended& ended) {
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    if (m_shuttingDown) return;
    ended(aborted);
    if (m_close) {
        const std::function<void()> close = std::move(m_close);
        m_close = nullptr;
        close();
    }
}

void CJobThread::CloseWhenEnded(std::function<void()> close) {
    m_close = std::move(close);
    m_stop = true;
}

void CJobThread::Shutdown() {
    m_shuttingDown = true;
    if (!m_thread.joinable()) return;
    m_stop = true;
    m_close = nullptr;
    // The job's last calls and its end are queued to this thread: serve them.
    while (m_running) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (m_thread.joinable()) m_thread.join();
}
