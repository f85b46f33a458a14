// Mesa's driver is unloaded before the leak check runs at exit, so its small start-up
// allocations show up as leaks of an unknown module that no suppression can name. The
// render tests therefore run without the leak check (address errors are still caught).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
