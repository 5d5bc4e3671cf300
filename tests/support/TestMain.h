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
