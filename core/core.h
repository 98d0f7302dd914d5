#pragma once

// Every public entry point of the core package: content records and registry, the JSON reader
// and writer, engine values and number texts, the series dispatcher with its question sources,
// the knowledge test and the figure renderer. The texts include lower_case, the title matcher's
// full Unicode lower case, which the screens use for texts built from lesson titles.

#include "core/content/records.h"
#include "core/content/registry.h"
#include "core/engine/banks.h"
#include "core/engine/college.h"
#include "core/engine/dispatcher.h"
#include "core/engine/drills.h"
#include "core/engine/families.h"
#include "core/engine/figure_lessons.h"
#include "core/engine/numbers.h"
#include "core/engine/question.h"
#include "core/engine/rng.h"
#include "core/engine/test.h"
#include "core/engine/texts.h"
#include "core/figures/render.h"
#include "core/json/props.h"
#include "core/json/reader.h"
#include "core/json/record.h"
#include "core/json/value.h"
#include "core/json/writer.h"
