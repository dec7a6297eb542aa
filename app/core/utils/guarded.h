#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>
#include <type_traits>
#include <utility>

namespace vq {

// Thrown into a coroutine whose object went away while it waited: the wait never returns to code
// that would read the object. It is not a failure: startDetached and the view models' commands end
// such a coroutine silently. It derives from no standard exception on purpose, so that a handler of
// ordinary failures (`catch (const std::exception &)`, which then goes on to report through the
// object) lets it through; a `catch (...)` in such a coroutine needs `catch (const OwnerGone &) {
// throw; }` before it.
struct OwnerGone final {
};

// Marks `owner` gone for every guard from here on. A guard's pointer clears only when
// `QObject::~QObject` begins, after the derived destructor and the members: a wait that this
// teardown ends (a dispose settling what the owner awaits, a member closing it as it goes) and
// whose waiter resumes at once, inside the call that ends it (a host call closed with its link),
// would otherwise resume inside the destructor with the owner still there. (A signal's waiter
// resumes from the event loop, by when the pointer has cleared.) So an owner whose coroutines wait
// guarded on itself (or look at it through a GuardedPointer) calls this first thing in the
// destructor it writes, or holds a GoneMark when it writes none; such a wait then ends with OwnerGone.
// The mark lasts while the object does: it goes with the object, and an object built later at the
// same address is not gone.
void markGone(const QObject *owner);

// How an owner that writes no destructor is marked gone: declared as the last thing in its class
// (`GoneMark m_gone{this};`), it is the first of the owner's members destroyed, and it marks the
// owner gone as it goes, before any other member can end a wait (a link closed as it goes). A
// destructor that the owner writes runs before its members, so it calls markGone itself.
class GoneMark
{
public:
    explicit GoneMark(const QObject *owner)
        : m_owner(owner)
    {
    }
    ~GoneMark() { markGone(m_owner); }
    GoneMark(const GoneMark &) = delete;
    GoneMark &operator=(const GoneMark &) = delete;

private:
    const QObject *m_owner;
};

namespace detail {

// Whether `owner`, still there, has begun to go (markGone).
[[nodiscard]] bool markedGone(const QObject *owner);

// The objects a wait is bound to: all of them must still be there when it resumes.
class OwnerSet
{
public:
    OwnerSet(const QObject *owner) // NOLINT(google-explicit-constructor): guarded(this, …)
        : m_owners{QPointer<const QObject>(owner)}
    {
    }
    // guarded({this, other}, …). Not an initializer_list: g++ 12 cannot build one's array inside a
    // coroutine's call ("array used as initializer").
    template<typename... More>
    OwnerSet(const QObject *first, const QObject *second, More... more)
        : m_owners{QPointer<const QObject>(first), QPointer<const QObject>(second), QPointer<const QObject>(more)...}
    {
    }
    [[nodiscard]] bool allThere() const
    {
        for (const QPointer<const QObject> &owner : m_owners) {
            if (!owner || markedGone(owner.data())) {
                return false;
            }
        }
        return true;
    }

private:
    QList<QPointer<const QObject>> m_owners;
};

} // namespace detail

// The one way a page's, a screen state's or a view model's coroutine waits (for the cloud, a timer,
// a dialog, the host): `co_await guarded(this, m_api.read())` gives the task's value, or its failure,
// only while `this` is still there when the task ends; once it has gone (a page left mid-request, a
// stack replaced by a sign-out), the waiting coroutine ends with OwnerGone instead, without reading
// its object again. The task itself runs to its end either way; its late value is dropped. Several
// objects can be named: guarded({this, m_viewModel.data()}, …). A null owner counts as gone, and so
// does one whose destructor has begun (markGone).
// Await into a local, never straight into a member (`m_x = co_await guarded(…)`): g++ 12 reads the
// object (its vptr, under the sanitizer) as the wait resumes, before the guard has looked.
template<typename T>
QCoro::Task<T> guarded(detail::OwnerSet owners, QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task); // no object to guard: the guard's own wait, which reads only its owners' pointers
        } catch (...) { // no object to guard: the guard's own handler, which reads only its owners' pointers
            if (!owners.allThere()) {
                throw OwnerGone();
            }
            throw;
        }
        if (!owners.allThere()) {
            throw OwnerGone();
        }
    } else {
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task)); // no object to guard: the guard's own wait, as above
        } catch (...) { // no object to guard: the guard's own handler, which reads only its owners' pointers
            if (!owners.allThere()) {
                throw OwnerGone();
            }
            throw;
        }
        if (!owners.allThere()) {
            throw OwnerGone();
        }
        co_return std::move(*value);
    }
}

// The same for a task whose value must not be dropped when nobody is left to take it (a stream it
// opened, a capture it started, an order it created): once an owner has gone, `release(value)` runs
// with the value, and then the waiting coroutine ends with OwnerGone. `release` must not read the
// owner; it gets what it needs by value.
template<typename T, typename Release>
    requires std::is_invocable_v<Release &, T &&>
QCoro::Task<T> guarded(detail::OwnerSet owners, QCoro::Task<T> task, Release release)
{
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(task)); // no object to guard: the guard's own wait, as above
    } catch (...) { // no object to guard: the guard's own handler, as above
        if (!owners.allThere()) {
            throw OwnerGone();
        }
        throw;
    }
    if (!owners.allThere()) {
        release(std::move(*value));
        throw OwnerGone();
    }
    co_return std::move(*value);
}

// A coroutine's own pointer to its object, for a wait that cannot go through guarded() (one whose
// failure the coroutine keeps, a loop that looks again after each step): `const GuardedPointer<X>
// self(this);` before the wait, `if (!self) { co_return …; }` after it. It says the object is there
// only when the guard would: once the object has gone, and once it has begun to go (markGone, its
// GoneMark), it is false, while a QPointer stays set until QObject's destructor begins, after the
// object's own destructor and members have run.
template<typename T>
class GuardedPointer
{
public:
    GuardedPointer(T *object) // NOLINT(google-explicit-constructor): run(this, …)
        : m_object(object)
    {
    }
    GuardedPointer(const QPointer<T> &object) // NOLINT(google-explicit-constructor): a caller's QPointer
        : m_object(object)
    {
    }
    [[nodiscard]] explicit operator bool() const { return m_object && !detail::markedGone(m_object.data()); }
    // The object, for guarded(self.data(), …) and for reading it where `self` said it is there
    // (null once it has gone, as a QPointer's).
    [[nodiscard]] T *data() const { return m_object.data(); }
    T *operator->() const { return m_object.data(); }
    T &operator*() const { return *m_object.data(); }

private:
    QPointer<T> m_object;
};

// Ends the calling coroutine with OwnerGone when one of `owners` has gone; for the start of a
// coroutine handed an object it does not own (a flow started for a page that may have left).
inline void throwIfGone(const detail::OwnerSet &owners)
{
    if (!owners.allThere()) {
        throw OwnerGone();
    }
}

} // namespace vq
