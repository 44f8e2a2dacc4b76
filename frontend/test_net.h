// The test-only start of a network race (TORVANE_TEST_NET): the calls the
// network pages make, without drawing, so that real processes race each
// other before and without the pages.
#pragma once

// Whether TORVANE_TEST_NET is set.
bool FrontEndTestNetSet();
// The first time it is asked, with the setting: hosts the session and waits
// for its players, or finds and joins it and waits for the host's start;
// then true, and the main page leaves for the race. A wait that runs out
// names itself on standard error and ends the program with 1. False without
// the setting and every later time.
bool FrontEndTakeTestNet();
