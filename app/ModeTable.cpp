#include "ModeTable.h"

namespace ModeTable {

namespace {

using B = Button;
using Bp = BypassBox;
using F = CurrentFile;
using T = TimeDisplay;

// The stop buttons have no disabled picture: where they cannot be used they are
// shown "active", which greys them and makes them ignore clicks. Losing the
// devices keeps the current file (greyed with its panel): it is still the
// user's, and it comes back with the devices and in the settings file. A
// recording runs inside the feedback, so everything that steers the feedback
// stays live and its stop ends both.
const Row kRows[] = {
    // panel  sliders pitchM volM  bypass              algo   start        stop         record       play         stopPlay     open         new          files  file        time             options
    /* NoDevices */ {false, false, false, false, Bp::OffAndReleased, false, B::Disabled, B::Active, B::Disabled, B::Disabled, B::Active, B::Disabled, B::Disabled, false, F::Shown, T::ResetAndOff, true},
    /* Idle      */ {true, true, true, true, Bp::OffAndReleased, true, B::Enabled, B::Active, B::Enabled, B::Enabled, B::Active, B::Enabled, B::Enabled, true, F::Shown, T::ResetAndOff, true},
    /* Feedback  */ {true, true, true, true, Bp::On, false, B::Active, B::Enabled, B::Enabled, B::Disabled, B::Active, B::Disabled, B::Enabled, true, F::Shown, T::Off, false},
    /* Playing   */ {true, false, false, true, Bp::OffAndUnchecked, false, B::Disabled, B::Active, B::Disabled, B::Active, B::Enabled, B::Disabled, B::Disabled, true, F::Shown, T::On, false},
    /* Recording */ {true, true, true, true, Bp::On, false, B::Active, B::Enabled, B::Active, B::Disabled, B::Enabled, B::Disabled, B::Disabled, true, F::Shown, T::On, false},
};

} // namespace

const Row& rowFor(WindowMode mode)
{
    return kRows[toWindowMode(mode)];
}

} // namespace ModeTable
