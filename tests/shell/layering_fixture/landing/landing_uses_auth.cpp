#include "auth/view_models/login_screen_state.h"
#include "landing/view_models/landing_view_model.h"
