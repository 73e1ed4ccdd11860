// Clang's thread safety analysis: which lock guards a field, which locks a
// function needs or takes. Under Clang with -Wthread-safety a field read
// without its lock, or a function called without the locks it needs, is a
// warning (an error in CI); under other compilers the macros are empty.
#ifndef SYMLIST_SUPPORT_THREAD_ANNOTATIONS_H_
#define SYMLIST_SUPPORT_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define SYMLIST_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define SYMLIST_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks (or other capabilities a thread holds).
#define SYMLIST_CAPABILITY(x) SYMLIST_THREAD_ANNOTATION(capability(x))
// A type whose objects hold a capability from construction to destruction.
#define SYMLIST_SCOPED_CAPABILITY SYMLIST_THREAD_ANNOTATION(scoped_lockable)
// A field that may be touched only while `x` is held.
#define SYMLIST_GUARDED_BY(x) SYMLIST_THREAD_ANNOTATION(guarded_by(x))
// A function that may be called only while holding the capabilities.
#define SYMLIST_REQUIRES(...) \
  SYMLIST_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that may be called only while not holding them.
#define SYMLIST_EXCLUDES(...) \
  SYMLIST_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that takes the capabilities and holds them on return.
#define SYMLIST_ACQUIRE(...) \
  SYMLIST_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// A function that gives them up.
#define SYMLIST_RELEASE(...) \
  SYMLIST_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

#endif  // SYMLIST_SUPPORT_THREAD_ANNOTATIONS_H_
