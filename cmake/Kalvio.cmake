# Shared helpers for the project's targets.

set(KALVIO_QT_CORE_PCH
    <QObject> <QString> <QByteArray> <QVector> <QList> <QMap> <QVariant>
    <QSharedPointer> <QDateTime> <QBitArray> <QTimer> <QDebug>)
# Compiled once, by the test support library, and reused by every test
# executable.
set(KALVIO_TEST_PCH ${KALVIO_QT_CORE_PCH} <QtTest>)

# A static library of one layer: every .cpp/.h below the given folders, found at
# configure time so that new files need no CMake edit. EXCLUDE names folders
# below them that belong to another layer.
function(kalvio_add_layer target)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LIBS;PCH" ${ARGN})
    set(files)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
        list(APPEND files ${found})
    endforeach()
    foreach(dir IN LISTS ARG_EXCLUDE)
        list(FILTER files EXCLUDE REGEX "^${dir}/")
    endforeach()
    add_library(${target} STATIC ${files})
    target_include_directories(${target} PUBLIC ${ARG_DIRS})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    if(ARG_PCH)
        target_precompile_headers(${target} PRIVATE ${ARG_PCH})
    else()
        target_precompile_headers(${target} PRIVATE ${KALVIO_QT_CORE_PCH})
    endif()
endfunction()

set(KALVIO_ROW_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KalvioRowTests.cmake)

# CTest entries for the functions and data rows of one test class, named
# <name>:<function>:<row>: listed by the executable when CTest starts
# (KalvioRowTests.cmake). LAUNCHER runs the executable (a wrapper), ENV and
# TIMEOUT apply to each entry.
function(kalvio_add_row_tests name target class)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LAUNCHER;ENV" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(base ${CMAKE_CURRENT_BINARY_DIR}/rows/${name})
    file(GENERATE OUTPUT ${base}.cmake CONTENT "set(KALVIO_ROWS_NAME [==[${name}]==])
set(KALVIO_ROWS_EXE [==[$<TARGET_FILE:${target}>]==])
set(KALVIO_ROWS_CLASS [==[${class}]==])
set(KALVIO_ROWS_LIST [==[${base}.rows]==])
set(KALVIO_ROWS_LAUNCHER [==[${ARG_LAUNCHER}]==])
set(KALVIO_ROWS_ENV [==[${ARG_ENV}]==])
set(KALVIO_ROWS_TIMEOUT [==[${ARG_TIMEOUT}]==])
include([==[${KALVIO_ROW_TESTS_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}.cmake)
endfunction()

# One Qt Test executable per layer. Each file tst_<Name>.cpp holds the test class
# <Name> (registered with KALVIO_TEST) and becomes the CTest case <prefix>-<Name>;
# registered with KALVIO_TEST_PER_ROW, each of its functions and rows is a case
# (kalvio_add_row_tests). ENV adds variables to every case. A case whose
# variable KALVIO_TEST_WRAPPER_<Name> is set runs through that command, given
# the executable and the class name.
function(kalvio_add_tests prefix)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXTRA;ENV" ${ARGN})
    set(files)
    set(tests)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(APPEND files ${found})
        file(GLOB_RECURSE tst CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
        list(APPEND tests ${tst})
    endforeach()
    set(exe ${prefix}-tests)
    set(env QT_QPA_PLATFORM=offscreen ${ARG_ENV})
    add_executable(${exe} ${files} ${ARG_EXTRA})
    target_link_libraries(${exe} PRIVATE kalvio_testmain ${ARG_LIBS})
    target_precompile_headers(${exe} REUSE_FROM kalvio_testmain)
    foreach(t IN LISTS tests)
        get_filename_component(stem ${t} NAME_WE)
        string(REGEX REPLACE "^tst_" "" name ${stem})
        file(STRINGS ${t} per_row REGEX "^KALVIO_TEST_PER_ROW\\(")
        if(per_row)
            kalvio_add_row_tests(${prefix}-${name} ${exe} ${name}
                LAUNCHER ${KALVIO_TEST_WRAPPER_${name}} ENV ${env})
            continue()
        endif()
        add_test(NAME ${prefix}-${name} COMMAND ${KALVIO_TEST_WRAPPER_${name}} $<TARGET_FILE:${exe}> ${name})
        set_tests_properties(${prefix}-${name} PROPERTIES
            ENVIRONMENT "${env}"
            TIMEOUT 300)
    endforeach()
endfunction()
