// The picture file corpus, replayed without libFuzzer.
#include "PictureFile.h"
#include "Replay.h"

int main(int argc, char **argv)
{
    return fuzzing::replay(argc, argv, fuzzing::checkPictureFile);
}
