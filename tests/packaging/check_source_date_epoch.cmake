# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A reproducible build's time is the environment's SOURCE_DATE_EPOCH when set, else the last commit's when the source
# folder is the top of its own git checkout, else the newest changelog entry's; a value that is not a whole number
# stops the configuration. Run as: cmake -DMODULE=packaging/SourceDateEpoch.cmake -P this
# The fixtures lie in a folder of their own under TMPDIR (or /tmp), outside any checkout.
include(${MODULE})
set(WORK_DIR "$ENV{TMPDIR}")
if(NOT WORK_DIR)
    set(WORK_DIR /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
string(APPEND WORK_DIR "/zandrel-source-date-epoch-${suffix}")
find_program(GIT_PROGRAM git REQUIRED)

# Each fixture's changelog is dated 2023-11-14 22:13:20 UTC, 1700000000; its commits 1600000000 (2020-09-13).
set(changelog_time 1700000000)
set(commit_time 1600000000)
function(make_source_folder dir)
    file(MAKE_DIRECTORY ${dir}/packaging)
    file(WRITE ${dir}/packaging/changelog "zandrel (0.1.0-1) unstable; urgency=medium\n\n  * Fixture.\n\n"
                                          " -- Dev <dev@zandrel.invalid>  Wed, 15 Nov 2023 00:13:20 +0200\n")
endfunction()
function(git dir)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=@${commit_time} GIT_AUTHOR_DATE=@${commit_time}
                            ${GIT_PROGRAM} -c user.name=Dev -c user.email=dev@zandrel.invalid -c init.defaultBranch=main
                            ${ARGN}
                    WORKING_DIRECTORY ${dir} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
make_source_folder(${WORK_DIR}/tarball)
make_source_folder(${WORK_DIR}/checkout)
git(${WORK_DIR}/checkout init)
git(${WORK_DIR}/checkout add .)
git(${WORK_DIR}/checkout commit -m "First")
make_source_folder(${WORK_DIR}/checkout/vendored)
make_source_folder(${WORK_DIR}/no_commit)
git(${WORK_DIR}/no_commit init)

# folder | SOURCE_DATE_EPOCH in the environment ("-": unset) | the time | where it came from
set(cases
    "checkout|-|${commit_time}|the last commit"
    "checkout|1234|1234|the environment"
    "tarball|-|${changelog_time}|the newest entry of packaging/changelog"
    "tarball|0|0|the environment"
    "checkout/vendored|-|${changelog_time}|the newest entry of packaging/changelog"
    "no_commit|-|${changelog_time}|the newest entry of packaging/changelog")
set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 folder)
    list(GET case 1 environment)
    list(GET case 2 expected_time)
    list(GET case 3 expected_origin)
    if(environment STREQUAL "-")
        unset(ENV{SOURCE_DATE_EPOCH})
    else()
        set(ENV{SOURCE_DATE_EPOCH} ${environment})
    endif()
    zandrel_source_date_epoch(time origin ${WORK_DIR}/${folder})
    if(time STREQUAL expected_time AND origin STREQUAL expected_origin)
        message(STATUS "PASS: ${folder}, SOURCE_DATE_EPOCH ${environment}: ${time} from ${origin}")
    else()
        message(STATUS "FAIL: ${folder}, SOURCE_DATE_EPOCH ${environment}: ${time} from ${origin}, "
                       "not ${expected_time} from ${expected_origin}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

# Not a number: the configuration stops and says why (in a cmake of its own, which the error ends).
file(WRITE ${WORK_DIR}/bad.cmake "include(${MODULE})\nzandrel_source_date_epoch(time origin ${WORK_DIR}/checkout)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=yesterday ${CMAKE_COMMAND} -P ${WORK_DIR}/bad.cmake
                RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0 AND error MATCHES "SOURCE_DATE_EPOCH from the environment is 'yesterday', not a whole number")
    message(STATUS "PASS: SOURCE_DATE_EPOCH=yesterday stops the configuration")
else()
    message(STATUS "FAIL: SOURCE_DATE_EPOCH=yesterday gave ${result}: ${error}")
    math(EXPR failures "${failures} + 1")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
    message(FATAL_ERROR "${failures} failed")
endif()
