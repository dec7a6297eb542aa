#pragma once

#include <QLoggingCategory>

// Addresses and ports only: a pairing token never reaches a log line.
Q_DECLARE_LOGGING_CATEGORY(lcPcRelayServer)
