// The program's globals and seams as a fresh process has them, put back before every test (see
// TestMain.cpp), so that no test sees what another left behind and no fixture restores them.
#pragma once

// Puts every global and seam of the program back to the value it had when the test program
// started. The first call takes those values, so it must come before any test runs.
void resetGlobals();
