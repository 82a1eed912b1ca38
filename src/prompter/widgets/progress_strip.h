#pragma once

#include <QWidget>

namespace mirovane {

class AppModel;

// The thin bar under the stage's times: how far the script has been read, and a seek on click or
// drag anywhere along it. Main thread.
class ProgressStrip final : public QWidget {
    Q_OBJECT

public:
    explicit ProgressStrip(AppModel& model, QWidget* parent = nullptr);

    // The fill's width for a strip `width` wide: progress limited to 0...1.
    static double fillWidth(double width, double progress);
    // The seek fraction for a pointer at `x` on a strip `width` wide.
    static double fraction(double x, double width);

    QSize sizeHint() const override { return { 380, 14 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void seekTo(double x);
    void refresh();

    AppModel& model_;
};

} // namespace mirovane
