#pragma once

#include <QString>

// Where the tests find their fixtures and the programs they start. Kept out of
// the compile flags of the test files: a path there would make every file miss
// the compiler cache in a clone at another path.
namespace TestSupport {

// tests/fixtures of the source tree, or a file below it ("dictionary/x.xml").
QString fixturesDir();
QString fixturePath(const QString& relative);
// The root of the source tree.
QString sourceDir();

// Programs built with the tests.
QString simmeterExe();
QString logwriterExe();
QString settingswriterExe();
QString programExe();
QString messageprobeExe();

// Tools of the machine.
QString lupdateExe();
QString python3Exe();
QString xlsxDumpScript();

} // namespace TestSupport
