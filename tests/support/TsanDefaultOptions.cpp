// Linked into every test program of the ThreadSanitizer build; TSAN_OPTIONS still overrides.
// Qt and libjpeg are not instrumented: their own synchronisation is invisible to TSan, so the
// copies and allocations they make are not checked (Qt's image threads would report races
// between its own pooled threads). Our code's accesses are.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1";
}

// A functor queued to another thread's event loop (QMetaObject::invokeMethod with a lambda) is
// built by Qt's templates inside our code and handed over through Qt's event queue, whose lock
// TSan cannot see. Only reports whose racing access is the slot object's own construction are
// left out; a race in the code the functor runs is still reported.
extern "C" const char* __tsan_default_suppressions() { return "race_top:QFunctorSlotObject\n"; }
