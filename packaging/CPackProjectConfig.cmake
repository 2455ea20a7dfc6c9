# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Read by cpack before it makes the packages. In a reproducible build, cpack stamps every archive member, every
# file's time and the gzip headers with the configured SOURCE_DATE_EPOCH, as do FinishPackages.cmake and dpkg-deb
# after it, whatever the environment cpack itself was started in.
if(NOT CPACK_ZANDREL_SOURCE_DATE_EPOCH STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZANDREL_SOURCE_DATE_EPOCH}")
endif()
