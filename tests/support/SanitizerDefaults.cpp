// The sanitizers' settings for the test programs, built in so that a test program behaves the
// same under ctest and when run by hand. The runtime asks for them before main.
#define KZR_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char *

KZR_SANITIZER_HOOK __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_string_checks=1";
}

KZR_SANITIZER_HOOK __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Leaks of the browser engine and of the system libraries it loads, by library. The engine
// also deletes objects by a type of the wrong size inside itself, which cannot be told apart
// by library: its tests are left out of sanitizer runs.
KZR_SANITIZER_HOOK __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n";
}
