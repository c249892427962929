// One test program's part of the end-to-end harness: what it drives and where its pictures
// go, from the definitions its own build gives this file.
#include "tests/e2e/harness.h"

// A program that only predicts pictures starts no tplot.
#ifndef TPLOT_EXE
#define TPLOT_EXE ""
#endif
#ifndef TPLOT_BTNFACE
#define TPLOT_BTNFACE 0xF0F0F0
#endif
#ifndef E2E_OUTPUT_DIR
#define E2E_OUTPUT_DIR "e2e-output"
#endif

namespace e2e {

const char* const tplot_exe = TPLOT_EXE;
const Rgb btnface = TPLOT_BTNFACE;
const char* const output_dir = E2E_OUTPUT_DIR;

}  // namespace e2e
