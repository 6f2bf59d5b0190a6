#pragma once
// Runs a call on the thread that owns `context` and returns its result. From
// another thread the caller waits until the call has run there; on the
// owner's thread the call runs at once. The owner's thread must never wait
// for the caller, or both would wait for ever.
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>
#include <utility>

template <class F>
auto OnThreadOf(QObject* context, F&& call) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    if (QThread::currentThread() == context->thread()) return call();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            context, [&call] { call(); }, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            context, [&call, &result] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}
