#pragma once

#include "auth/data/auth_repository.h"
#include "utils/result.h"
