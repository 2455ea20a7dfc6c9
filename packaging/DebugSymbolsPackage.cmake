# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). The debugging symbols package as CPack
# makes it names its file in md5sums by its absolute path in the build tree, keeps the program's executable mode on
# the .debug file and the umask's modes on its folders, and has no copyright or changelog. It is made again from
# its own files in Debian's layout of a -dbgsym package: md5sums relative to the root, files 0644 and folders 0755,
# and /usr/share/doc/<name>-dbgsym a link to the folder of the package it depends on, of its own version, which
# holds the copyright and changelog (a debug package holds no other file). Every time is SOURCE_DATE_EPOCH when
# that is set.
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "/([^/_]+)-dbgsym_[^/]+\\.ddeb$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    execute_process(COMMAND dpkg-deb --field "${package}" Depends Version OUTPUT_VARIABLE fields
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT fields MATCHES "^Depends: ${name} \\(= ([^)]+)\\)\nVersion: ([^\n]+)\n$"
       OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        message(FATAL_ERROR "${package} should depend on ${name} of its own version alone, not:\n${fields}")
    endif()

    get_filename_component(tree "${package}" DIRECTORY)
    string(APPEND tree "/dbgsym-repacked")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${name}" "${tree}/usr/share/doc/${name}-dbgsym" SYMBOLIC)

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
        if(NOT IS_SYMLINK "${tree}/${file}")
            file(MD5 "${tree}/${file}" sum)
            string(APPEND sums "${sum}  ${file}\n")
            file(CHMOD "${tree}/${file}" PERMISSIONS ${file_mode})
        endif()
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    file(CHMOD "${tree}/DEBIAN/md5sums" "${tree}/DEBIAN/control" PERMISSIONS ${file_mode})
    execute_process(COMMAND find "${tree}" -type d -exec chmod 0755 {} + COMMAND_ERROR_IS_FATAL ANY)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        execute_process(COMMAND find "${tree}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()

    file(REMOVE "${package}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
