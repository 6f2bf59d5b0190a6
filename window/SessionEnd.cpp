#include "window/SessionEnd.h"

#include <QGuiApplication>

SessionEndWatch::SessionEndWatch(std::function<void()> save, std::function<void()> end, QObject* parent)
    : QObject(parent), m_save(std::move(save)), m_end(std::move(end)) {
    // The session manager asks every program to save before a logout; it may
    // end the program right after, without a signal the program sees.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { SaveNow(); });
    InstallPlatformWatch();
}

SessionEndWatch::~SessionEndWatch() { RemovePlatformWatch(); }

void SessionEndWatch::SaveAndEnd() {
    // A second signal while the first is being served changes nothing.
    if (m_ending) return;
    m_ending = true;
    m_save();
    m_end();
}
