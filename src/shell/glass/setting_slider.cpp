/*
 * Maps a stored double to one of 10001 slider positions and back, and keeps the number as text
 * beside the knob. A value set from outside goes through showValue(), which moves the knob
 * silently; a move of the knob goes through sliderMoved(), which computes the value and emits it.
 * The stored value, not the knob's position, is the truth: it may lie outside the range or be NaN.
 */
#include "shell/glass/setting_slider.h"

#include "app/mirovane_theme.h"
#include "shell/glass/wheel_passing.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>
#include <limits>

namespace mirovane {

namespace {

constexpr double kFontSize = 12;
constexpr int kTitleWidth = 110;
constexpr int kValueWidth = 52;
// Slider positions across the range: fine enough to look continuous.
constexpr int kPositions = 10000;
// The largest doubles whose rounding still fits a 64-bit integer.
constexpr double kLargest = 9223372036854774784.0;

QFont rowFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(int(kFontSize));
    return font;
}

} // namespace

// A one-line title that shrinks its font down to 0.85 of its size before it elides.
class ShrinkingLabel : public QWidget {
public:
    ShrinkingLabel(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        setFixedWidth(kTitleWidth);
        setFont(rowFont(font()));
        setMinimumHeight(int(std::ceil(QFontMetricsF(font()).height())));
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = this->font();
        const double natural = QFontMetricsF(font).horizontalAdvance(m_text);
        // A title 115 pixels wide in the 110-pixel column gets 12 × 0.957, floored to 11 pixels.
        // At 200 pixels the scale stops at 0.85, which gives 10 pixels, and the text is elided.
        if (natural > width()) {
            const double scale = std::max(0.85, width() / natural);
            font.setPixelSize(std::max(1, int(std::floor(kFontSize * scale))));
        }
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

SettingSlider::SettingSlider(
    const QString& title, double minimum, double maximum, const QString& suffix, bool percent, QWidget* parent)
    : QWidget(parent)
    , m_value(minimum)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_suffix(suffix)
    , m_percent(percent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_title = new ShrinkingLabel(title, this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kPositions);
    m_slider->setAccessibleName(title);
    // The rows sit in panels that scroll: scrolling past one must not move it.
    passWheelUnlessFocused(m_slider);
    m_valueLabel = new QLabel(this);
    m_valueLabel->setFont(rowFont(font()));
    m_valueLabel->setFixedWidth(kValueWidth);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette muted = m_valueLabel->palette();
    muted.setColor(QPalette::WindowText, MirovaneTheme::muted());
    m_valueLabel->setPalette(muted);
    row->addWidget(m_title);
    row->addWidget(m_slider, 1);
    row->addWidget(m_valueLabel);
    // Connected after setRange(), so that setting up the slider cannot reach sliderMoved();
    // showValue() follows last because it needs both the slider and the value label.
    connect(m_slider, &QSlider::valueChanged, this, &SettingSlider::sliderMoved);
    showValue();
}

QString SettingSlider::title() const
{
    return m_title->text();
}

QString SettingSlider::valueText() const
{
    return m_valueLabel->text();
}

QString SettingSlider::valueText(double value, const QString& suffix, bool percent)
{
    const QString unit = percent ? QStringLiteral("%") : suffix;
    const double shown = percent ? value * 100 : value;
    if (!std::isfinite(shown))
        return QStringLiteral("\u2013 ") + unit;
    // Clamped first, because llround() has no defined result for a number beyond 64 bits. 0.125 as
    // percent is 12.5 and shows "13 %".
    const qint64 whole = std::llround(std::clamp(shown, -kLargest, kLargest));
    return QString::asprintf("%lld", static_cast<long long>(whole)) + QLatin1Char(' ') + unit;
}

void SettingSlider::setValue(double value)
{
    // NaN never equals itself, so a repeated NaN needs its own test to count as unchanged.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value)))
        return;
    m_value = value;
    showValue();
}

// The stored value stays as it is, even outside the new range, and nothing is emitted; only the
// knob is placed anew.
void SettingSlider::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    showValue();
}

int SettingSlider::positionFor(double value) const
{
    // Written as !(span > 0) so that an empty, reversed or NaN range also gives position 0 and
    // never a division by zero.
    const double span = m_maximum - m_minimum;
    if (!std::isfinite(value) || !(span > 0))
        return 0;
    const double fraction = std::clamp((value - m_minimum) / span, 0.0, 1.0);
    return int(std::lround(fraction * kPositions));
}

void SettingSlider::sliderMoved(int position)
{
    // The knob already stands for the stored value, so the finer stored number is kept: 0.33333 in
    // 0…1 sits at 3333 and is not cut to 0.3333.
    if (position == positionFor(m_value))
        return;
    // In a range of 10…60, position 2500 gives 10 + 50 × 2500 / 10000 = 22.5.
    const double value = m_minimum + (m_maximum - m_minimum) * position / kPositions;
    m_value = value;
    m_valueLabel->setText(valueText(m_value, m_suffix, m_percent));
    Q_EMIT valueChanged(m_value);
}

void SettingSlider::showValue()
{
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(positionFor(m_value));
    m_valueLabel->setText(valueText(m_value, m_suffix, m_percent));
}

} // namespace mirovane
