#pragma once

#include <QObject>
#include <QPointer>

namespace vq {

// The writes of the user's on their way to the cloud: what the user made, changed or removed
// there (a resume saved, a knowledge-base entry, the password, the hotwords), from the moment the
// call is made to its answer. The program ends only once they are done, or once the user has
// chosen to drop them (DesktopWindowClient's quit, quit_after_writes.h). Main thread only.
class UserWrites : public QObject
{
    Q_OBJECT

public:
    // One write in flight, counted from its creation until it ends: by end(), or by going, which
    // counts as a failure (the call was dropped unanswered). Move-only.
    class Write
    {
    public:
        Write(Write &&other) noexcept;
        Write &operator=(Write &&other) = delete;
        Write(const Write &) = delete;
        Write &operator=(const Write &) = delete;
        ~Write();

        // Only the first call counts.
        void end(bool succeeded);

    private:
        friend class UserWrites;
        explicit Write(UserWrites &writes);

        QPointer<UserWrites> m_writes;
        bool m_ended = false;
    };

    using QObject::QObject;

    [[nodiscard]] Write begin();
    [[nodiscard]] int inFlight() const { return m_inFlight; }

Q_SIGNALS:
    // After inFlight changed.
    void inFlightChanged();
    // One write ended (before inFlightChanged): whether it reached the cloud.
    void ended(bool succeeded);

private:
    int m_inFlight = 0;
};

} // namespace vq
