#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

namespace mirovane {

class ShrinkingLabel;

// One settings row: the title in a 110-point column, a continuous slider over the range, and the
// value text in a 52-point column. Two-way: setValue() shows a model's value without echoing it;
// moving the slider emits valueChanged().
class SettingSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
public:
    SettingSlider(const QString& title, double minimum, double maximum, const QString& suffix = {},
        bool percent = false, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Shows `value` (clamped into the range for the slider's knob; the text shows it as given).
    void setValue(double value);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum);

    QString title() const;
    QString valueText() const;

    // The value text: with `percent` the value × 100, else the value, rounded to a whole number
    // (halves away from zero), then a blank and "%" or the suffix. A value that is not a number
    // or infinite shows "–" in place of the number.
    static QString valueText(double value, const QString& suffix, bool percent);

    QSlider* slider() const { return m_slider; }

Q_SIGNALS:
    // The user moved the slider; not sent by setValue().
    void valueChanged(double value);

private:
    void sliderMoved(int position);
    void showValue();
    int positionFor(double value) const;

    double m_value;
    double m_minimum;
    double m_maximum;
    QString m_suffix;
    bool m_percent;
    ShrinkingLabel* m_title = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_valueLabel = nullptr;
};

} // namespace mirovane
