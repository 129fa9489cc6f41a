// The one route table: every path the service answers besides /static/.
#pragma once

#include "app/shell.h"
#include "service/route.h"

// The table, with the process and window operations bound to shell.
RouteTable route_table(Shell& shell);
