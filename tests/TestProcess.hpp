#pragma once
// The id of this test process, to keep the scratch folders of tests run side by side apart.
// Under node every WebAssembly process has the C library's one fixed getpid(); node's own
// process id is the real one.

#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace test_process {

inline std::string id() {
#ifdef __EMSCRIPTEN__
    return std::to_string(emscripten_run_script_int("process.pid"));
#else
    return std::to_string(::getpid());
#endif
}

}  // namespace test_process
