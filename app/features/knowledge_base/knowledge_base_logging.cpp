#include "knowledge_base_logging.h"

// The import's debug lines (dismissed ids that could not be read or written) stay off unless
// QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcKnowledgeImport, "vq.KnowledgeImportViewModel", QtInfoMsg)
