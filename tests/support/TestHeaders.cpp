// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The source of zandrel_test_headers: it holds no code of its own; the library precompiles the Qt Widgets and
// standard headers that the test programs share (tests/CMakeLists.txt).
