# Read by CTest as it starts (a TEST_INCLUDE_FILES script of
# kalvio_add_row_tests): the entries of a class registered with
# KALVIO_TEST_PER_ROW, one per test function and data row as the executable
# lists them (Qt Test's -datatags), so that a row added to a table gets an
# entry with no CMake edit. The list is kept beside this script's caller and
# made again whenever the executable is newer. Without a list (the executable
# not built, or not listing), the class runs as one entry.
#
# Set by the caller: KALVIO_ROWS_NAME (the entry of the whole class; a row's
# is <name>:<function>:<row>, with characters other than letters, digits and
# . - _ made _), KALVIO_ROWS_EXE, KALVIO_ROWS_CLASS, KALVIO_ROWS_LIST (the
# kept list), KALVIO_ROWS_LAUNCHER (a command that runs the executable, or
# nothing), KALVIO_ROWS_ENV, KALVIO_ROWS_TIMEOUT.

# CTest reads its files with the old policies; this file's own are the build's.
cmake_policy(VERSION 3.25)

if(EXISTS "${KALVIO_ROWS_EXE}" AND "${KALVIO_ROWS_EXE}" IS_NEWER_THAN "${KALVIO_ROWS_LIST}")
    # The rows do not depend on the platform: listed offscreen, with the
    # environment CTest passes on left as it was.
    set(kalvio_rows_platform "$ENV{QT_QPA_PLATFORM}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${KALVIO_ROWS_EXE}" "${KALVIO_ROWS_CLASS}" -datatags
        OUTPUT_VARIABLE kalvio_rows_out ERROR_VARIABLE kalvio_rows_err
        RESULT_VARIABLE kalvio_rows_status TIMEOUT 120)
    set(ENV{QT_QPA_PLATFORM} "${kalvio_rows_platform}")
    # A row with a ; or a class with global data (initTestCase_data) has
    # no entry of its own.
    if(kalvio_rows_status EQUAL 0 AND NOT kalvio_rows_out MATCHES "[;]| __global__ ")
        file(WRITE "${KALVIO_ROWS_LIST}" "${kalvio_rows_out}")
    else()
        file(REMOVE "${KALVIO_ROWS_LIST}")
        message(WARNING "${KALVIO_ROWS_NAME}: no list of rows (${kalvio_rows_status}), run as one entry\n${kalvio_rows_err}")
    endif()
endif()

set(kalvio_rows_names)
set(kalvio_rows_args)
if(EXISTS "${KALVIO_ROWS_LIST}")
    file(STRINGS "${KALVIO_ROWS_LIST}" kalvio_rows_lines REGEX "^${KALVIO_ROWS_CLASS} [^ ]")
    foreach(line IN LISTS kalvio_rows_lines)
        string(REGEX MATCH "^[^ ]+ ([^ ]+)( (.*))?$" matched "${line}")
        set(function "${CMAKE_MATCH_1}")
        set(row "${CMAKE_MATCH_3}")
        if(row STREQUAL "")
            set(name "${KALVIO_ROWS_NAME}:${function}")
            set(arg "${function}")
        else()
            string(REGEX REPLACE "[^A-Za-z0-9._-]+" "_" key "${row}")
            set(name "${KALVIO_ROWS_NAME}:${function}:${key}")
            set(arg "${function}:${row}")
        endif()
        if(name IN_LIST kalvio_rows_names)
            message(WARNING "${KALVIO_ROWS_NAME}: two rows named ${name}, run as one entry")
            set(kalvio_rows_names)
            break()
        endif()
        list(APPEND kalvio_rows_names "${name}")
        list(APPEND kalvio_rows_args "${arg}")
    endforeach()
endif()

if(NOT kalvio_rows_names)
    add_test("${KALVIO_ROWS_NAME}" ${KALVIO_ROWS_LAUNCHER} "${KALVIO_ROWS_EXE}" "${KALVIO_ROWS_CLASS}")
    set_tests_properties("${KALVIO_ROWS_NAME}" PROPERTIES ENVIRONMENT "${KALVIO_ROWS_ENV}" TIMEOUT "${KALVIO_ROWS_TIMEOUT}")
else()
    foreach(name arg IN ZIP_LISTS kalvio_rows_names kalvio_rows_args)
        add_test("${name}" ${KALVIO_ROWS_LAUNCHER} "${KALVIO_ROWS_EXE}" "${KALVIO_ROWS_CLASS}" "${arg}")
        set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${KALVIO_ROWS_ENV}" TIMEOUT "${KALVIO_ROWS_TIMEOUT}")
    endforeach()
endif()
