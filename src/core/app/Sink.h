#pragma once

#include <QMutex>

#include <functional>
#include <memory>

namespace lhc {

// A callback that a front end installs for the core to call from any thread (a log line, a
// notice of changed data). Replacing it never waits for a call in progress on another thread:
// that call keeps the function it started with.
template <typename... Args> class Sink {
public:
    using Function = std::function<void(Args...)>;

    void set(Function function)
    {
        auto shared = function ? std::make_shared<const Function>(std::move(function)) : nullptr;
        QMutexLocker lock(&m_mutex);
        m_function = std::move(shared);
    }

    void operator()(Args... args) const
    {
        std::shared_ptr<const Function> function;
        {
            QMutexLocker lock(&m_mutex);
            function = m_function;
        }
        if (function)
            (*function)(args...);
    }

private:
    mutable QMutex m_mutex;
    std::shared_ptr<const Function> m_function;
};

} // namespace lhc
