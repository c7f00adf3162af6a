// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/endkind.h"

#include "engine/singlegroup.h"
#include "engine/standardends.h"
#include "engine/warmupends.h"

// Gives each panel mode one shared object. The four statics are built on the first call and last
// until the program exits, so callers may keep the reference; a value outside the enumerators
// falls back to endsAb.
const EndKind &endKindOf(VisibleScoreboard::Mode mode)
{
    static const StandardEnds endsAb(true);
    static const StandardEnds endsCd(false);
    static const SingleGroup single;
    static const WarmupEnds warmup;
    switch (mode) {
    case VisibleScoreboard::Mode::EndsAB: return endsAb;
    case VisibleScoreboard::Mode::EndsCD: return endsCd;
    case VisibleScoreboard::Mode::Single: return single;
    case VisibleScoreboard::Mode::Warmup: return warmup;
    }
    return endsAb;
}
