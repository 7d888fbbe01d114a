// Linked into every test program of the ThreadSanitizer build; TSAN_OPTIONS still overrides.
// Qt and libjpeg are not instrumented: their own synchronisation is invisible to TSan, so the
// copies and allocations they make are not checked (Qt's image threads would report races
// between its own pooled threads). Our code's accesses are.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1";
}

// No suppressions. Qt's event queue hands posted events over under a lock ThreadSanitizer
// cannot see, so a call our code builds on one thread and Qt runs on another (a lambda given to
// QMetaObject::invokeMethod) reports a race on its own captures; a suppression for it matches
// only while TSan still holds the building thread's stack, which a busy thread soon overwrites.
// So QtEventLoop::post marks its own hand-over for TSan (release when posted, acquire before the
// task runs or is freed), and otherwise another thread asks the UI thread for work by a call
// queued by name, which Qt alone builds and frees (the channel window starts its repaint timer
// that way).
extern "C" const char* __tsan_default_suppressions() { return ""; }
