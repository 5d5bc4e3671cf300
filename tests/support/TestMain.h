#pragma once

#include <QObject>
#include <functional>

namespace TestSupport {

using TestFactory = std::function<QObject*()>;

// Adds a test class to the executable's list; used through KALVIO_TEST.
int registerTest(const char* name, TestFactory factory);

} // namespace TestSupport

// Registers a Qt Test class. The file tst_<Class>.cpp must hold class <Class>.
#define KALVIO_TEST(Class) \
    static const int kalvioTestRegistered_##Class = \
        TestSupport::registerTest(#Class, [] { return static_cast<QObject*>(new Class); });

// The same, for a class whose functions and data rows are CTest entries of
// their own (<prefix>-<Class>:<function>:<row>), so that ctest -j runs them
// side by side: kalvio_add_tests finds this line in the file, and CTest asks
// the executable for the rows each time it is newer (cmake/KalvioRowTests.cmake).
// A row added to a table is an entry with no CMake edit; after switching a
// file from KALVIO_TEST, configure again.
#define KALVIO_TEST_PER_ROW(Class) KALVIO_TEST(Class)
