# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# zandrel_source_date_epoch(<epoch var> <origin var> <source dir>): the time every stamp of a reproducible build
# carries, in seconds since 1970 (the SOURCE_DATE_EPOCH convention), and where it came from: the environment's
# SOURCE_DATE_EPOCH when it is set; else the last commit, when the source folder is the top of a git checkout; else
# (a tarball, or a folder inside some other project's checkout) the date of the newest entry of packaging/changelog.
function(zandrel_source_date_epoch epoch_var origin_var source_dir)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(origin "the environment")
    else()
        _zandrel_last_commit_time(epoch "${source_dir}")
        set(origin "the last commit")
        if(epoch STREQUAL "")
            execute_process(COMMAND dpkg-parsechangelog -l "${source_dir}/packaging/changelog" -S Timestamp
                            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            set(origin "the newest entry of packaging/changelog")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH from ${origin} is '${epoch}', not a whole number of seconds")
    endif()
    set(${epoch_var} "${epoch}" PARENT_SCOPE)
    set(${origin_var} "${origin}" PARENT_SCOPE)
endfunction()

# The committer time of HEAD, or nothing when git is missing or the folder is not the top of its own checkout.
function(_zandrel_last_commit_time out_var source_dir)
    set(${out_var} "" PARENT_SCOPE)
    find_program(GIT_PROGRAM git)
    if(NOT GIT_PROGRAM)
        return()
    endif()
    execute_process(COMMAND ${GIT_PROGRAM} rev-parse --show-toplevel WORKING_DIRECTORY "${source_dir}"
                    OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${source_dir}" source_dir)
    if(failed OR NOT top STREQUAL source_dir)
        return()
    endif()
    execute_process(COMMAND ${GIT_PROGRAM} log -1 --format=%ct WORKING_DIRECTORY "${source_dir}"
                    OUTPUT_VARIABLE time RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(failed)
        return()
    endif()
    set(${out_var} "${time}" PARENT_SCOPE)
    # A new commit (or another one checked out) configures the build again, and so takes the new time.
    execute_process(COMMAND ${GIT_PROGRAM} rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY "${source_dir}" OUTPUT_VARIABLE reflog OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(NOT CMAKE_SCRIPT_MODE_FILE AND EXISTS "${reflog}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${reflog}")
    endif()
endfunction()
