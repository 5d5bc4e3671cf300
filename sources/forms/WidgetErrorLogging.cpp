#include "WidgetErrorLogging.h"
#include "ui_WidgetErrorLogging.h"

#include "LogFile.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QThread>

namespace {
// Lines kept while no pane exists: start-up warnings come before the window.
constexpr int MaxEarlyLines = 1000;

// Guards the pointer, which the GUI thread clears while a worker may append,
// and the early lines.
QMutex historyMutex;
QPlainTextEdit* history = nullptr;
QStringList earlyLines;
} // namespace

WidgetErrorLogging::WidgetErrorLogging(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetErrorLogging)
{
    ui->setupUi(this);
    auto* area = new QPlainTextEdit;
    ui->verticalLayout->addWidget(area);
    QStringList early;
    {
        QMutexLocker lock(&historyMutex);
        history = area;
        early.swap(earlyLines);
    }
    for (const QString& line : early)
        area->appendPlainText(line);
    connect(ui->pushButtonClear, &QPushButton::clicked, area, &QPlainTextEdit::clear);
}

WidgetErrorLogging::~WidgetErrorLogging()
{
    delete ui;
    QPlainTextEdit* area = nullptr;
    {
        QMutexLocker lock(&historyMutex);
        area = history;
        history = nullptr;
    }
    delete area;
}

void WidgetErrorLogging::append(const QString& line)
{
    QPlainTextEdit* sameThreadArea = nullptr;
    {
        QMutexLocker lock(&historyMutex);
        if (!history) {
            if (earlyLines.size() >= MaxEarlyLines)
                earlyLines.removeFirst();
            earlyLines.append(line);
        } else if (QThread::currentThread() == history->thread()) {
            // Only this thread can delete the area, so it may be used unlocked.
            sameThreadArea = history;
        } else {
            // The area belongs to the GUI thread; a call posted to it is dropped
            // if the pane goes away first.
            QPlainTextEdit* area = history;
            QMetaObject::invokeMethod(area, [area, line] { area->appendPlainText(line); },
                                      Qt::QueuedConnection);
        }
    }
    if (sameThreadArea)
        sameThreadArea->appendPlainText(line);
    // A failed write reports itself through the message handler, which comes
    // back here: no lock may be held.
    Utils::LogFile::instance()->write(line);
}
