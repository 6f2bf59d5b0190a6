#pragma once
// What a running job needs from the front end that started it: the stop
// flag, the busy state, progress, status texts, a question or a notice for
// the user and the clipboard. The window marshals these onto its own thread;
// the companion prints; tests record. A job gets its options and its files
// in a request of its own (CompileRequest, ReplaceRequest, ...), never from
// here: a context holds no option.
#include <atomic>
#include <cstdint>
#include <string>

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Warning, Error };
enum class MsgResult { Ok, Yes, No };

class JobContext {
public:
    virtual ~JobContext() = default;

    // True once the front end asked the job to stop: the walk ends between
    // two files (the file in hand is finished) and the job still ends.
    virtual bool StopRequested() const = 0;
    // The job's busy state begins (true) and ends (false, before the job's
    // closing boxes). The window disables its job controls meanwhile.
    virtual void SetBusy(bool busy) = 0;

    virtual void SetProgressRange(std::int32_t low, std::int32_t high) = 0;
    virtual void SetProgressPos(std::int32_t pos) = 0;
    // The job's status line: the whole text is replaced.
    virtual void SetStatusText(const std::u16string& text) = 0;
    virtual void Beep() = 0;

    // A box for the user. `detail` is an optional longer text that a window
    // may offer behind a "details" button; it never replaces `text`.
    virtual MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                                     MsgIcon icon, const std::u16string& detail = {}) = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;
};

// A context for runs that nobody watches (benchmarks, fuzz targets): boxes
// are answered with OK or No, the rest does nothing. `stop`, when given, is
// the stop flag.
class QuietJobContext : public JobContext {
public:
    explicit QuietJobContext(const std::atomic<bool>* stop = nullptr) : m_stop(stop) {}
    bool StopRequested() const override { return m_stop && m_stop->load(); }
    void SetBusy(bool) override {}
    void SetProgressRange(std::int32_t, std::int32_t) override {}
    void SetProgressPos(std::int32_t) override {}
    void SetStatusText(const std::u16string&) override {}
    void Beep() override {}
    MsgResult ShowMessageBox(const std::u16string&, const std::u16string&, MsgButtons buttons, MsgIcon,
                             const std::u16string&) override {
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    void SetClipboardText(const std::u16string&) override {}

private:
    const std::atomic<bool>* m_stop;
};
