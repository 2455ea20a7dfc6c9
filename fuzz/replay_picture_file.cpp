// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture file corpus, replayed without libFuzzer.
#include "PictureFile.h"
#include "Replay.h"

int main(int argc, char **argv)
{
    return fuzzing::replay(argc, argv, fuzzing::checkPictureFile);
}
