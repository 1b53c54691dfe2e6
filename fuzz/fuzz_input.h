#ifndef KELVARI_FUZZ_FUZZ_INPUT_H_
#define KELVARI_FUZZ_FUZZ_INPUT_H_

// The input loop of a harness: AFL++ persistent mode with shared-memory test
// cases when built with -DKELVARI_FUZZ_PERSISTENT by an AFL++ compiler whose
// runtime has it (the plugin and LLVM modes), else one input read from stdin.
// The classic GCC mode defines the persistent-mode macros too, but its
// runtime lacks their functions: the harness would not link. A macro, used
// inside main(): AFL++'s loop markers do not work inside a template.

#include <unistd.h>

#include <string>
#include <string_view>

#if defined(KELVARI_FUZZ_PERSISTENT) && defined(__AFL_FUZZ_TESTCASE_LEN)
__AFL_FUZZ_INIT();
#define KELVARI_FUZZ_LOOP(one_input)                                              \
  do {                                                                            \
    __AFL_INIT();                                                                 \
    const unsigned char* kelvari_fuzz_buf = __AFL_FUZZ_TESTCASE_BUF;              \
    while (__AFL_LOOP(20000)) {                                                   \
      one_input(std::string_view(reinterpret_cast<const char*>(kelvari_fuzz_buf), \
                                 __AFL_FUZZ_TESTCASE_LEN));                       \
    }                                                                             \
  } while (0)
#else
inline std::string ReadAllStdin() {
  std::string in;
  char b[65536];
  ssize_t n;
  while ((n = ::read(0, b, sizeof(b))) > 0) in.append(b, static_cast<size_t>(n));
  return in;
}
#define KELVARI_FUZZ_LOOP(one_input) one_input(ReadAllStdin())
#endif

#endif  // KELVARI_FUZZ_FUZZ_INPUT_H_
