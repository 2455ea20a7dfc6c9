# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS): each is made again from its own files by
# dpkg-deb, as Debian's own tools make a package. This CPack (3.25) gives its archive members, and the installation
# its folders, the modes of the umask of whoever builds (0600 and 0700 under umask 077); and the debugging symbols
# package as it makes it names its file in md5sums by its absolute path in the build tree, keeps the program's
# executable mode on the .debug file, and has no copyright or changelog. So every folder becomes 0755, and the
# -dbgsym package takes Debian's layout: md5sums relative to the root, its files 0644, and /usr/share/doc/<name>-dbgsym
# a link to the folder of the package it depends on at its own version, which holds the copyright and changelog (a
# debug package holds no other file). Every time is SOURCE_DATE_EPOCH when that is set.
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# link_documentation(<tree> <package file> <name>): the -dbgsym package's documentation folder, a link to its
# package's, which it must depend on at its own version.
function(link_documentation tree package name)
    execute_process(COMMAND dpkg-deb --field "${package}" Depends Version OUTPUT_VARIABLE fields
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT fields MATCHES "^Depends: ${name} \\(= ([^)]+)\\)\nVersion: ([^\n]+)\n$"
       OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        message(FATAL_ERROR "${package} should depend on ${name} of its own version alone, not:\n${fields}")
    endif()
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${name}" "${tree}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
endfunction()

# list_debug_files(<tree>): md5sums names each file by its path from the root, and no file is executable.
function(list_debug_files tree)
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
    file(CHMOD "${tree}/DEBIAN/md5sums" PERMISSIONS ${file_mode})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(tree "${package}" DIRECTORY)
    string(APPEND tree "/repacked")
    file(REMOVE_RECURSE "${tree}")
    # Unpacked under the usual umask, so that the files keep the modes they were installed with.
    execute_process(COMMAND sh -c "umask 022 && exec dpkg-deb --raw-extract \"$0\" \"$1\"" "${package}" "${tree}"
                    COMMAND_ERROR_IS_FATAL ANY)
    if(package MATCHES "/([^/_]+)-dbgsym_[^/]+\\.ddeb$")
        link_documentation("${tree}" "${package}" "${CMAKE_MATCH_1}")
        list_debug_files("${tree}")
    endif()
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
