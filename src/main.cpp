#include "BuildConfig.h"

#include <cstdio>

int main() {
    std::printf("zvrmcm2r %s\n", ZVR_VERSION_TEXT);
    return 0;
}
