#pragma once

#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_pairing_info.h"
#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace vq {

class Clock;

// A connected, paired written-test relay client, or why there is none. A refusal of the PC, or of
// the phone's own checks, is a PcRelayPairingException with its code.
using WrittenTestPcConnector = std::function<QCoro::Task<Result<std::shared_ptr<PcRelayClient>>>(PcRelayPairingInfo pairing)>;

// How long the PC has to answer the hello with its ready frame.
inline constexpr std::chrono::milliseconds writtenTestReadyTimeout{10'000};

// Opens the pairing's WebSocket address (no query: the token travels only in the hello), says
// hello with the token and waits for the PC's ready. A pairing that is not a version 2 written-test
// pairing with a well-formed token fails with "secure_pairing_required" before anything is sent;
// a ready of another version or purpose (or any other frame before it) with "protocol_mismatch";
// an error frame with the PC's own code. The client's pairing is the given one.
QCoro::Task<Result<std::shared_ptr<PcRelayClient>>> connectWrittenTestPc(Clock &clock, PcRelayPairingInfo pairing);

WrittenTestPcConnector makeWrittenTestPcConnector(Clock &clock);

} // namespace vq
