// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The network message corpus, replayed without libFuzzer.
#include "Replay.h"
#include "WireMessages.h"

int main(int argc, char **argv)
{
    return fuzzing::replay(argc, argv, fuzzing::checkWireMessage);
}
