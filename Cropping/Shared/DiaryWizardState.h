#pragma once

// The diary wizard's shared state that the pick lists read: the machinery operation chosen on the
// machinery page (or of the saved activity being edited); 0 when none is chosen.
extern int MachOpID;
