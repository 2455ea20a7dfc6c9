# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The version that the metainfo's newest release, the Debian changelog's newest entry and the manual page name is
# the project's own (-DVERSION=... -DSOURCE_DIR=...): a new version changes CMakeLists.txt and these three with it.
set(places
    "packaging/io.zandrel.Zandrel.metainfo.xml|<release version=\"([^\"]+)\""
    "packaging/changelog|^zandrel \\(([^)-]+)-[0-9]+\\)"
    "packaging/zandrel.6|\\.TH ZANDREL 6 [0-9-]+ \"Zandrel ([^\"]+)\"")
set(wrong)
foreach(place IN LISTS places)
    string(REPLACE "|" ";" place "${place}")
    list(GET place 0 file)
    list(GET place 1 pattern)
    file(READ ${SOURCE_DIR}/${file} text)
    string(REGEX MATCH "${pattern}" found "${text}")
    if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        list(APPEND wrong "${file} names '${CMAKE_MATCH_1}'")
    endif()
endforeach()
if(wrong)
    message(FATAL_ERROR "The project is version ${VERSION}, but: ${wrong}")
endif()
message(STATUS "metainfo, changelog and manual page name version ${VERSION}")
