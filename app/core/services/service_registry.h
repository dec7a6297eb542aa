#pragma once

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vq {

// The app-wide services, keyed by the interface through which they are read. Every entry is
// created on its first read (its factory reads what it is built from, creating that first) and
// lives as long as the registry; observable entries and entries with a disposal action are
// disposed, newest first, when the registry is torn down. Constructing an entry performs no I/O.
// UI thread only.
class ServiceRegistry
{
public:
    enum class Kind {
        plain,
        plainWithDisposal,
        observable,
    };

    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;
    ~ServiceRegistry() { tearDown(); }

    // Declares the entry read as `Key`. `factory` returns the implementation (owned by the
    // registry); `dispose` runs at tear-down for observable entries and those with a disposal action.
    template<typename Key, typename Factory>
    void add(Factory factory, Kind kind = Kind::plain, std::function<void(Key &)> dispose = {})
    {
        Entry entry;
        entry.kind = kind;
        entry.create = [factory = std::move(factory)](ServiceRegistry &registry) -> Instance {
            auto made = factory(registry);
            Key *key = made.get();
            return Instance{std::shared_ptr<void>(std::move(made)), key};
        };
        if (dispose) {
            entry.dispose = [dispose = std::move(dispose)](void *key) { dispose(*static_cast<Key *>(key)); };
        }
        m_entries[std::type_index(typeid(Key))] = std::move(entry);
    }

    // Declares an entry that the caller owns and keeps alive as long as the registry is used (tests
    // and previews hand their doubles over this way).
    template<typename Key>
    void addBorrowed(Key &instance, Kind kind = Kind::plain)
    {
        add<Key>([&instance](ServiceRegistry &) { return std::unique_ptr<Key, void (*)(Key *)>(&instance, [](Key *) {}); }, kind);
    }

    // Whether `Key` is declared.
    template<typename Key>
    [[nodiscard]] bool contains() const
    {
        return m_entries.contains(std::type_index(typeid(Key)));
    }

    // The instance of `Key` (created on the first read), or null when `Key` is not declared.
    template<typename Key>
    Key *find()
    {
        return contains<Key>() ? &get<Key>() : nullptr;
    }

    // The instance of `Key`, created on the first read. Reading an undeclared type is a
    // programming error.
    template<typename Key>
    Key &get()
    {
        const std::type_index type(typeid(Key));
        auto it = m_entries.find(type);
        if (it == m_entries.end()) {
            qFatal("ServiceRegistry: %s is not registered", typeid(Key).name());
        }
        if (!it->second.instance.key) {
            if (it->second.creating) {
                qFatal("ServiceRegistry: %s depends on itself", typeid(Key).name());
            }
            it->second.creating = true;
            Instance made = it->second.create(*this);
            // The factory may have created other entries; the map's nodes stay where they are.
            it->second.creating = false;
            it->second.instance = std::move(made);
            m_creationOrder.push_back(type);
        }
        return *static_cast<Key *>(it->second.instance.key);
    }

    // Whether `Key` has been created yet.
    template<typename Key>
    [[nodiscard]] bool isCreated() const
    {
        auto it = m_entries.find(std::type_index(typeid(Key)));
        return it != m_entries.end() && it->second.instance.key;
    }

    // Keeps every service alive for work that outlives the one who started it and reads them till
    // it ends (a live session's release waits on the host and the cloud after its screen and view
    // model are gone). Dropping the returned handle ends the hold; see `tearDownWhenReleased`.
    [[nodiscard]] std::shared_ptr<void> hold()
    {
        ++m_holds->count;
        return std::shared_ptr<void>(nullptr, [holds = m_holds](void *) {
            if (--holds->count == 0 && holds->whenReleased) {
                std::exchange(holds->whenReleased, {})();
            }
        });
    }

    // Tears `registry` down and destroys it: at once when nothing holds it, otherwise from the event
    // loop once the last hold is dropped (never inside the work that drops it). A registry still
    // held when the application ends is left as it is: nothing resumes the work that holds it then.
    static void tearDownWhenReleased(std::unique_ptr<ServiceRegistry> registry)
    {
        if (!registry || registry->m_holds->count == 0 || !QCoreApplication::instance()) {
            registry.reset();
            return;
        }
        ServiceRegistry *held = registry.release();
        held->m_holds->whenReleased = [held] {
            if (QCoreApplication *application = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(application, [held] { delete held; }, Qt::QueuedConnection);
            }
        };
    }

    [[nodiscard]] const std::vector<std::type_index> &creationOrder() const { return m_creationOrder; }
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }

    // Disposes what was created, newest first, then destroys every instance newest first.
    void tearDown()
    {
        std::for_each(m_creationOrder.rbegin(), m_creationOrder.rend(), [this](const std::type_index &key) {
            Entry &entry = m_entries.at(key);
            if (entry.kind != Kind::plain && entry.dispose) {
                entry.dispose(entry.instance.key);
            }
        });
        std::for_each(m_creationOrder.rbegin(), m_creationOrder.rend(),
                      [this](const std::type_index &key) { m_entries.at(key).instance = {}; });
        m_creationOrder.clear();
    }

private:
    struct Instance {
        std::shared_ptr<void> owner;
        void *key = nullptr;
    };
    struct Entry {
        Kind kind = Kind::plain;
        std::function<Instance(ServiceRegistry &)> create;
        std::function<void(void *)> dispose;
        Instance instance;
        bool creating = false;
    };

    struct Holds {
        int count = 0;
        std::function<void()> whenReleased;
    };

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
    // Shared with the handles of `hold`, which may be dropped after the registry is gone.
    std::shared_ptr<Holds> m_holds = std::make_shared<Holds>();
};

} // namespace vq
