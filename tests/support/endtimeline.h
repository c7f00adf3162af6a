#pragma once

#include "timelinetables.h"
#include "windowfixture.h"
