// The render tests run without the exit leak check: with several of them at once, the
// check's tracer now and then crashes while it stops the software renderer's threads
// (some clip and fill cases under ctest -j), a fault of the checker, not of the test.
// Address errors are still caught. The game program keeps the check (render/DriverModules.h).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
