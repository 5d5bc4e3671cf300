// Export of a profile-sized table (10,000 rows x 8 columns) through
// ExcelBook::writeModel, including writing the file. Prints the time per
// export and the process's peak resident memory.
#include "ExcelBook.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 8;

// Like a load profile: capture time as text, six energy values, a status.
class ProfileLikeModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& = {}) const override { return Rows; }
    int columnCount(const QModelIndex& = {}) const override { return Columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::UserRole)
            return {};
        if (role == Qt::UserRole && index.column() == 0)
            return {}; // the display text is taken
        const int row = index.row();
        switch (index.column()) {
        case 0:
            return m_start.addSecs(qint64(row) * 900).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        case Columns - 1:
            return row % 256;
        default:
            return row * 0.125 + index.column() * 1000.0;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Capture time") : QStringLiteral("Register %1").arg(section);
    }

private:
    const QDateTime m_start{QDate(2024, 1, 1), QTime(0, 0)};
};

void BM_ExportTable(benchmark::State& state)
{
    QTemporaryDir dir;
    ProfileLikeModel model;
    const QString path = dir.filePath(QStringLiteral("profile.xlsx"));
    for (auto _ : state) {
        Utils::ExcelBook book(path, QStringLiteral("Profile"));
        book.writeModel(&model);
        if (book.save() != 0)
            state.SkipWithError("save failed");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows"] = Rows;
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}
BENCHMARK(BM_ExportTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
