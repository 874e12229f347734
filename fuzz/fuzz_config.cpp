// Feeds one configuration document (beside the shipped ones) to the loader, the data check and the lookups.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ConfigDocument(data, size);
    return 0;
}
