#pragma once

// Everything a component, a screen or a host uses.

#include "framework/loop.h"
#include "framework/node.h"
#include "framework/page.h"
#include "framework/router.h"
#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/task.h"
