// Windows ends a session with messages to every top-level window: the
// question whether it may end (WM_QUERYENDSESSION), then the end itself
// (WM_ENDSESSION), after which the process is ended without further notice.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include "window/SessionEnd.h"

namespace {
class EndSessionFilter : public QAbstractNativeEventFilter {
public:
    explicit EndSessionFilter(SessionEndWatch& watch) : m_watch(watch) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Saved now: the session may end without WM_ENDSESSION reaching
            // this window in time. The answer stays Qt's (yes).
            m_watch.SaveNow();
        } else if (msg->message == WM_ENDSESSION && msg->wParam) {
            m_watch.SaveAndEnd();
        }
        return false;
    }

private:
    SessionEndWatch& m_watch;
};
EndSessionFilter* g_filter = nullptr;
}  // namespace

void SessionEndWatch::InstallPlatformWatch() {
    if (g_filter) return;
    g_filter = new EndSessionFilter(*this);
    QCoreApplication::instance()->installNativeEventFilter(g_filter);
}

void SessionEndWatch::RemovePlatformWatch() {
    if (!g_filter) return;
    QCoreApplication::instance()->removeNativeEventFilter(g_filter);
    delete g_filter;
    g_filter = nullptr;
}
