// Feeds arbitrary bytes to the save file reader and rebuilds the tower of whatever decodes.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SaveBytes(data, size);
    return 0;
}
