// One libFuzzer program per target; KESTREL_FUZZ_TARGET names the function of tests/fuzz/FuzzTargets.h.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::KESTREL_FUZZ_TARGET(data, size);
}
