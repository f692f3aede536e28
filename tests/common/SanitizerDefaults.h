#pragma once
// What the sanitizers are told by default in a program built with them:
// the leaks of system libraries that the program cannot free are not its
// own. Include in exactly one file of a program.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#endif

#ifdef QV_ADDRESS_SANITIZER
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
