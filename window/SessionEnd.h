#pragma once
// The end of the program that the system decides: a logout or a shutdown
// (SIGTERM, SIGHUP, the session manager's request to save, Windows' end of
// session) or Ctrl+C in the terminal that started it (SIGINT). The window's
// session is saved before anything else happens, so nothing the user did since
// the start is lost however the program ends.
#include <QObject>

#include <functional>

class SessionEndWatch : public QObject {
    Q_OBJECT
public:
    // `save` runs on the window's thread whenever the system asks the program
    // to save or to end; `end` after `save` when the program is to end (a
    // signal, Windows' end of session). One watch at a time.
    SessionEndWatch(std::function<void()> save, std::function<void()> end, QObject* parent = nullptr);
    ~SessionEndWatch() override;

    void SaveNow() { m_save(); }
    void SaveAndEnd();

private:
    void InstallPlatformWatch();
    void RemovePlatformWatch();

    std::function<void()> m_save;
    std::function<void()> m_end;
    bool m_ending = false;
};
