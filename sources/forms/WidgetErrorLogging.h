#pragma once

#include <QWidget>

namespace Ui {
class WidgetErrorLogging;
}

// The error-history pane. There is one in the process; its static append is
// fed by the message handler from any thread.
class WidgetErrorLogging : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetErrorLogging(QWidget* parent = nullptr);
    ~WidgetErrorLogging() override;

    // Lines the pane keeps: a hostile line can raise warnings without end.
    // The oldest go first, and a note under the pane says so until Clear.
    static constexpr int MaxLines = 10000;

    // Shows the line and copies it into the daily log. While no pane exists
    // the line is kept (the last 1000) and shown when one appears.
    static void append(const QString& line);

private:
    Ui::WidgetErrorLogging* ui;
};
