#include "pc_relay_server_logging.h"

Q_LOGGING_CATEGORY(lcPcRelayServer, "vq.PcRelayServer", QtInfoMsg)
