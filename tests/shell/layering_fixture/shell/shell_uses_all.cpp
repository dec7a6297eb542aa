#include "auth/data/auth_repository.h"
#include "landing/landing_routes.h"
