# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack on the installed tree before it makes the packages (CPACK_PRE_BUILD_SCRIPTS). This CMake (3.25) makes
# the folders of an installation with the default folder permissions masked by the umask of whoever builds, 0700
# under umask 077; in the package every folder is 0755, as Debian's own tools make it.
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -type d -exec chmod 0755 {} + COMMAND_ERROR_IS_FATAL ANY)
