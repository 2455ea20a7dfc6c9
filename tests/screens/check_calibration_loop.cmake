# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The counting loop survives the optimiser: in the built code of runCalibrationLoop a backward branch closes a loop
# that reads the counter from memory, adds in double precision and writes the counter back (x86-64). With a runner,
# valgrind then counts the instructions the program's counting loop service runs: 1,000,000 turns of that loop.
# cmake -DOBJDUMP=<objdump> -DLIBRARY=<library holding the loop> [-DVALGRIND=<valgrind> -DRUNNER=<runner>]
#       -P check_calibration_loop.cmake
cmake_minimum_required(VERSION 3.25)
set(symbol _ZN7screens18runCalibrationLoopEv)
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --disassemble=${symbol} ${LIBRARY}
                OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()

# One entry per instruction: address|mnemonic|operands.
string(REGEX MATCHALL "\n *[0-9a-f]+:\t[^\n]*" lines "${code}")
set(instructions)
foreach(line IN LISTS lines)
    if(line MATCHES "^\n *([0-9a-f]+):\t([a-z0-9]+) *([^\n#]*)")
        string(STRIP "${CMAKE_MATCH_3}" operands)
        math(EXPR address "0x${CMAKE_MATCH_1}")
        list(APPEND instructions "${address}|${CMAKE_MATCH_2}|${operands}")
    endif()
endforeach()
list(LENGTH instructions count)
if(count EQUAL 0)
    message(FATAL_ERROR "${symbol} is not in ${LIBRARY}: it was inlined or removed")
endif()

# The loop: a jump back to an earlier address of the function (conditional where the test closes the loop, as GCC
# builds it; unconditional where the test opens it, as clang builds it unoptimised).
set(loopStart -1)
set(loopEnd -1)
foreach(entry IN LISTS instructions)
    string(REGEX MATCH "^([0-9]+)\\|([^|]*)\\|(.*)$" unused "${entry}")
    set(address ${CMAKE_MATCH_1})
    set(mnemonic "${CMAKE_MATCH_2}")
    set(operands "${CMAKE_MATCH_3}")
    if(mnemonic MATCHES "^j" AND operands MATCHES "^([0-9a-f]+) ")
        math(EXPR target "0x${CMAKE_MATCH_1}")
        if(target LESS address)
            set(loopStart ${target})
            set(loopEnd ${address})
        endif()
    endif()
endforeach()
if(loopStart EQUAL -1)
    message(FATAL_ERROR "${symbol} has no loop:\n${code}")
endif()

set(adds 0)
set(loads 0)
set(stores 0)
set(loopLength 0)
foreach(entry IN LISTS instructions)
    string(REGEX MATCH "^([0-9]+)\\|([^|]*)\\|(.*)$" unused "${entry}")
    set(address ${CMAKE_MATCH_1})
    set(mnemonic "${CMAKE_MATCH_2}")
    set(operands "${CMAKE_MATCH_3}")
    if(address LESS loopStart OR address GREATER loopEnd)
        continue()
    endif()
    math(EXPR loopLength "${loopLength} + 1")
    if(mnemonic STREQUAL "addsd" OR mnemonic STREQUAL "vaddsd")
        math(EXPR adds "${adds} + 1")
    endif()
    if(mnemonic MATCHES "^v?movsd$" AND operands MATCHES "^%xmm[0-9]+,.*\\(")
        math(EXPR stores "${stores} + 1")
    endif()
    if(mnemonic MATCHES "^v?movsd$" AND operands MATCHES "\\(.*,%xmm[0-9]+$")
        math(EXPR loads "${loads} + 1")
    endif()
endforeach()
if(adds EQUAL 0 OR loads EQUAL 0 OR stores EQUAL 0)
    message(FATAL_ERROR "the loop of ${symbol} does not read, add and write a counter in memory "
                        "(adds ${adds}, loads ${loads}, stores ${stores}):\n${code}")
endif()
message(STATUS "${symbol}: loop of ${adds} addition(s), ${loads} load(s), ${stores} store(s)")

if(NOT DEFINED RUNNER)
    return()
endif()
if(NOT VALGRIND)
    message(FATAL_ERROR "valgrind is needed to count the loop's steps (scripts/deps installs it)")
endif()
# Callgrind counts every instruction run inside the service's run(), the loop's call included; a turn of the loop
# runs loopLength of them, and the few around the loop come to a few turns at most, even unoptimised.
set(steps 1000000)
set(profile ${CMAKE_CURRENT_BINARY_DIR}/calibration_loop.callgrind)
execute_process(COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${profile}
                        "--toggle-collect=screens::CalibrationLoop::run()" ${RUNNER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "valgrind failed on ${RUNNER}:\n${log}")
endif()
file(STRINGS ${profile} totals REGEX "^totals: [0-9]+")
file(REMOVE ${profile})
if(NOT totals MATCHES "^totals: ([0-9]+)")
    message(FATAL_ERROR "no instruction count from callgrind:\n${log}")
endif()
set(counted ${CMAKE_MATCH_1})
math(EXPR low "(${steps} - 5) * ${loopLength}")
math(EXPR high "(${steps} + 5) * ${loopLength}")
math(EXPR turns "${counted} / ${loopLength}")
if(counted LESS low OR counted GREATER high)
    message(FATAL_ERROR "the counting loop ran about ${turns} turns (${counted} instructions, ${loopLength} a turn), "
                        "not ${steps}")
endif()
message(STATUS "the counting loop ran ${counted} instructions: about ${turns} turns of ${loopLength}")
