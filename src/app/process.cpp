#include "app/process.h"

Answer api_heartbeat(Operation&) { return ok_unchanged(); }
