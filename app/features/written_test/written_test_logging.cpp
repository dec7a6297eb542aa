#include "written_test_logging.h"

Q_LOGGING_CATEGORY(lcWrittenTest, "vq.WrittenTest")
