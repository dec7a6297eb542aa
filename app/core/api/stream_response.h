#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace vq {

template<typename T> class Stream;
template<typename T> class StreamController;

namespace detail {

// Shared state of one single-listener stream. The consumer's Stream handles own it; the producer
// reaches it through a StreamController, which holds it weakly. The source's start and stop
// closures live here, so dropping every Stream handle also drops the source.
template<typename T> class StreamCore : public std::enable_shared_from_this<StreamCore<T>>
{
public:
    struct Done {
    };
    using Event = std::variant<T, std::exception_ptr, Done>;

    struct Listener {
        std::function<void(const T &)> onItem;
        std::function<void(const std::exception_ptr &)> onError;
        std::function<void()> onDone;
    };

    ~StreamCore() { QObject::disconnect(m_contextConnection); }

    std::function<void()> onListen;
    std::function<void()> onCancel;

    void listen(QObject *context, Listener listener)
    {
        Q_ASSERT_X(!m_listened, "Stream::listen", "a stream has one listener");
        if (m_listened) {
            return;
        }
        m_listened = true;
        m_listener = std::move(listener);
        // A listened stream lives until it ends or is cancelled, like a subscription.
        m_self = this->shared_from_this();
        if (context) {
            m_hasContext = true;
            m_context = context;
            std::weak_ptr<StreamCore> weak = this->shared_from_this();
            m_contextConnection = QObject::connect(context, &QObject::destroyed, [weak] {
                if (auto core = weak.lock()) {
                    core->cancel();
                }
            });
        }
        if (!m_pending.isEmpty()) {
            scheduleFlush();
        }
        if (onListen) {
            auto start = std::move(onListen);
            start();
        }
    }

    // The listener stops listening: the source is stopped and nothing more is delivered.
    void cancel()
    {
        if (m_finished) {
            return;
        }
        auto keep = this->shared_from_this();
        auto stop = std::move(onCancel);
        finish();
        if (stop) {
            stop();
        }
    }

    void add(Event event)
    {
        if (m_finished || m_closed) {
            return;
        }
        if (std::holds_alternative<Done>(event)) {
            m_closed = true;
        }
        if (!m_listened || !m_pending.isEmpty()) {
            m_pending.append(std::move(event));
            if (m_listened) {
                scheduleFlush();
            }
            return;
        }
        deliver(std::move(event));
    }

    [[nodiscard]] bool isClosed() const { return m_closed || m_finished; }
    [[nodiscard]] bool hasListener() const { return m_listened && !m_finished; }

private:
    void deliver(Event event)
    {
        if (m_finished) {
            return;
        }
        if (m_hasContext && !m_context) {
            cancel();
            return;
        }
        // The listener may drop the last handle while it runs.
        auto keep = this->shared_from_this();
        if (auto *item = std::get_if<T>(&event)) {
            if (m_listener.onItem) {
                m_listener.onItem(*item);
            }
        } else if (auto *error = std::get_if<std::exception_ptr>(&event)) {
            if (m_listener.onError) {
                m_listener.onError(*error);
            }
        } else {
            auto onDone = std::move(m_listener.onDone);
            onCancel = nullptr;
            finish();
            if (onDone) {
                onDone();
            }
        }
    }

    void scheduleFlush()
    {
        if (m_flushScheduled) {
            return;
        }
        m_flushScheduled = true;
        std::weak_ptr<StreamCore> weak = this->shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (auto core = weak.lock()) {
                    core->flush();
                }
            },
            Qt::QueuedConnection);
    }

    void flush()
    {
        m_flushScheduled = false;
        while (!m_pending.isEmpty() && !m_finished) {
            deliver(m_pending.takeFirst());
        }
    }

    // Forgets the listener and the source, breaking any cycle through their closures.
    void finish()
    {
        m_finished = true;
        m_closed = true;
        m_pending.clear();
        QObject::disconnect(m_contextConnection);
        m_listener = {};
        onListen = nullptr;
        // Released last: the caller holds its own reference while this runs.
        auto self = std::move(m_self);
    }

    Listener m_listener;
    std::shared_ptr<StreamCore> m_self;
    QPointer<QObject> m_context;
    QMetaObject::Connection m_contextConnection;
    QList<Event> m_pending;
    bool m_hasContext = false;
    bool m_listened = false;
    bool m_closed = false;
    bool m_finished = false;
    bool m_flushScheduled = false;
};

} // namespace detail

// A single-listener stream of items, errors and one end. The source starts when the stream gets
// its listener. A listened stream runs until it ends, until it is cancelled, or until the
// listener's context object is destroyed (pass one: a stream whose source never ends and that
// nobody cancels runs for ever). A stream dropped without a listener drops its source unstarted.
// Events are delivered on the thread of the source, one at a time, in order.
template<typename T> class Stream
{
public:
    using Listener = typename detail::StreamCore<T>::Listener;

    Stream() = default;

    // Starts the source. `context` (optional) bounds the listener's life: when it is destroyed the
    // stream is cancelled. A stream has one listener; later calls do nothing.
    void listen(QObject *context, Listener listener) const
    {
        if (m_core) {
            m_core->listen(context, std::move(listener));
        }
    }

    // The listener's own cancellation: stops the source; no further events, not even the end.
    void cancel() const
    {
        if (m_core) {
            m_core->cancel();
        }
    }

    [[nodiscard]] bool isValid() const { return bool(m_core); }

    // A stream of f(item) for each item; errors and the end pass through. An exception thrown by
    // `f` becomes an error event and the stream goes on. Cancelling the result cancels this one.
    template<typename F> auto map(F f) const -> Stream<std::invoke_result_t<F, const T &>>
    {
        using U = std::invoke_result_t<F, const T &>;
        auto [controller, stream] = StreamController<U>::create();
        Stream<T> source = *this;
        controller.setOnListen([source, controller = controller, f = std::move(f)]() mutable {
            source.listen(nullptr,
                { [controller, f](const T &item) {
                     try {
                         controller.add(f(item));
                     } catch (const std::exception &) {
                         controller.addError(std::current_exception());
                     }
                 },
                    [controller](const std::exception_ptr &error) { controller.addError(error); }, [controller] { controller.close(); } });
        });
        controller.setOnCancel([source] { source.cancel(); });
        return stream;
    }

private:
    friend class StreamController<T>;
    explicit Stream(std::shared_ptr<detail::StreamCore<T>> core)
        : m_core(std::move(core))
    { }

    std::shared_ptr<detail::StreamCore<T>> m_core;
};

// The producer's side of a Stream. It holds the stream weakly: once the stream has ended, been
// cancelled or been dropped unlistened, every operation does nothing. Events added before the listener arrives are kept and
// delivered (asynchronously) after it arrives.
template<typename T> class StreamController
{
public:
    // A new stream and its controller.
    static std::pair<StreamController, Stream<T>> create()
    {
        auto core = std::make_shared<detail::StreamCore<T>>();
        return { StreamController(core), Stream<T>(core) };
    }

    // The stream this controller feeds, while a consumer still holds it; else an invalid one.
    [[nodiscard]] Stream<T> stream() const { return Stream<T>(m_core.lock()); }

    // Runs when the stream gets its listener.
    void setOnListen(std::function<void()> onListen) const
    {
        if (auto core = m_core.lock()) {
            core->onListen = std::move(onListen);
        }
    }
    // Runs when the listener cancels (or its context is destroyed).
    void setOnCancel(std::function<void()> onCancel) const
    {
        if (auto core = m_core.lock()) {
            core->onCancel = std::move(onCancel);
        }
    }

    void add(T item) const
    {
        if (auto core = m_core.lock()) {
            core->add(std::move(item));
        }
    }
    void addError(std::exception_ptr error) const
    {
        if (auto core = m_core.lock()) {
            core->add(std::move(error));
        }
    }
    // Ends the stream; later events are dropped.
    void close() const
    {
        if (auto core = m_core.lock()) {
            core->add(typename detail::StreamCore<T>::Done {});
        }
    }

    [[nodiscard]] bool isClosed() const
    {
        const auto core = m_core.lock();
        return !core || core->isClosed();
    }
    [[nodiscard]] bool hasListener() const
    {
        const auto core = m_core.lock();
        return core && core->hasListener();
    }

private:
    explicit StreamController(const std::shared_ptr<detail::StreamCore<T>> &core)
        : m_core(core)
    { }

    std::weak_ptr<detail::StreamCore<T>> m_core;
};

// A stream of items and the action that stops it at its source. Cancelling ends the stream: the
// listener sees its end.
template<typename T> struct StreamResponse {
    Stream<T> stream;
    std::function<void()> cancel;

    // The same stream with f applied to every item; the cancel action is shared.
    template<typename F> auto map(F f) const -> StreamResponse<std::invoke_result_t<F, const T &>>
    {
        return { stream.map(std::move(f)), cancel };
    }
};

} // namespace vq
