// Linked into every test program of the ThreadSanitizer build; TSAN_OPTIONS still overrides.
// Qt and libjpeg are not instrumented: their own synchronisation is invisible to TSan, so the
// copies and allocations they make are not checked (Qt's image threads would report races
// between its own pooled threads). Our code's accesses are.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1";
}
