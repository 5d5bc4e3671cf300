#pragma once

#include <QByteArray>

namespace Utils {

// Whether an .xlsx file as the spreadsheet library wrote it holds every part
// whole: the zip's directory and end record complete, each part inflating to
// the size and CRC-32 the directory records, each XML part ending with the end
// tag of its root element. The library writes each part through a temporary
// file of its own and does not see a write there fail (a full disk, a file
// size limit): such a part goes into the package cut short, with the size and
// CRC of what was left of it, and only its missing end shows.
bool isWholeXlsx(const QByteArray& package);

} // namespace Utils
