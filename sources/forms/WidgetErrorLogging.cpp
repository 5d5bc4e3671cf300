#include "WidgetErrorLogging.h"
#include "ui_WidgetErrorLogging.h"

#include "LogFile.h"

#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QThread>

namespace {
// Lines kept while no pane exists: start-up warnings come before the window.
constexpr int MaxEarlyLines = 1000;

// The state of the first block of an empty pane: once the bound has dropped
// that block, lines are missing at the top.
constexpr int TopBlock = 1;

// Guards the pointers, which the GUI thread clears while a worker may append,
// and the early lines.
QMutex historyMutex;
QPlainTextEdit* history = nullptr;
QLabel* removedNote = nullptr;
QStringList earlyLines;

// In the GUI thread.
void appendTo(QPlainTextEdit* area, QLabel* note, const QString& line)
{
    QTextDocument* document = area->document();
    if (document->isEmpty())
        document->firstBlock().setUserState(TopBlock);
    area->appendPlainText(line);
    if (document->firstBlock().userState() != TopBlock)
        note->show();
}
} // namespace

WidgetErrorLogging::WidgetErrorLogging(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetErrorLogging)
{
    ui->setupUi(this);
    auto* area = new QPlainTextEdit;
    area->setMaximumBlockCount(MaxLines);
    ui->verticalLayout->addWidget(area);
    QLabel* note = ui->labelLinesRemoved;
    note->setText(tr("The oldest lines were removed: the pane keeps at most %n lines.", nullptr, MaxLines));
    QStringList early;
    {
        QMutexLocker lock(&historyMutex);
        history = area;
        removedNote = note;
        early.swap(earlyLines);
    }
    for (const QString& line : early)
        appendTo(area, note, line);
    connect(ui->pushButtonClear, &QPushButton::clicked, area, &QPlainTextEdit::clear);
    connect(ui->pushButtonClear, &QPushButton::clicked, note, &QWidget::hide);
}

WidgetErrorLogging::~WidgetErrorLogging()
{
    delete ui;
    QPlainTextEdit* area = nullptr;
    {
        QMutexLocker lock(&historyMutex);
        area = history;
        history = nullptr;
        removedNote = nullptr;
    }
    delete area;
}

void WidgetErrorLogging::append(const QString& line)
{
    QPlainTextEdit* sameThreadArea = nullptr;
    QLabel* note = nullptr;
    {
        QMutexLocker lock(&historyMutex);
        if (!history) {
            if (earlyLines.size() >= MaxEarlyLines)
                earlyLines.removeFirst();
            earlyLines.append(line);
        } else if (QThread::currentThread() == history->thread()) {
            // Only this thread can delete the area, so it may be used unlocked.
            sameThreadArea = history;
            note = removedNote;
        } else {
            // The area belongs to the GUI thread; a call posted to it is dropped
            // if the pane goes away first, and the note goes after the area.
            QPlainTextEdit* area = history;
            QLabel* areaNote = removedNote;
            QMetaObject::invokeMethod(area, [area, areaNote, line] { appendTo(area, areaNote, line); },
                                      Qt::QueuedConnection);
        }
    }
    if (sameThreadArea)
        appendTo(sameThreadArea, note, line);
    // A failed write reports itself through the message handler, which comes
    // back here: no lock may be held.
    Utils::LogFile::instance()->write(line);
}
