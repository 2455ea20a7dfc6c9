// libFuzzer entry: any bytes as a picture file.
#include "PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::checkPictureFile(data, size);
    return 0;
}
