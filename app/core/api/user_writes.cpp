#include "user_writes.h"

#include <utility>

namespace vq {

UserWrites::Write::Write(UserWrites &writes)
    : m_writes(&writes)
{
    ++writes.m_inFlight;
    Q_EMIT writes.inFlightChanged();
}

UserWrites::Write::Write(Write &&other) noexcept
    : m_writes(std::exchange(other.m_writes, nullptr))
    , m_ended(std::exchange(other.m_ended, true))
{
}

UserWrites::Write::~Write()
{
    end(false);
}

void UserWrites::Write::end(bool succeeded)
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    if (UserWrites *writes = m_writes.data()) {
        --writes->m_inFlight;
        Q_EMIT writes->ended(succeeded);
        Q_EMIT writes->inFlightChanged();
    }
}

UserWrites::Write UserWrites::begin()
{
    return Write(*this);
}

} // namespace vq
