#pragma once

#include "model/prompter_settings.h"
#include "model/ring_light_spec.h"
#include "model/text_range.h"
#include "prompter/prepared_prompter_text.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;

namespace mirovane {

// Everything one frame of the prompter canvas is drawn from; the canvas fills it, tests and
// benchmarks make their own.
struct PrompterFrame {
    QRectF bounds;
    const PrompterSettings* settings = nullptr;
    const PreparedPrompterText* text = nullptr; // prepared for this frame's viewport
    double offset = 0; // the scroll engine's offset
    std::optional<TextRange> speechRange;
    qsizetype speechReadStart = 0;
    std::optional<RingLightSpec> ringLight;
    bool textHidden = false;
};

// Draws the prompter canvas: highlights and text (mirrored and flipped as set), the ring light
// and the reading marker, over a transparent background. Only the lines in view are touched.
namespace PrompterPainter {

// The highlight colour of the settings, its opacity scaled by `opacityFactor`; each component
// is kept within 0…1. The notch draws its highlight in it too.
QColor highlightColor(const PrompterSettings& settings, double opacityFactor = 1.0);

// The reading marker's fill: the system accent blue at 0.9.
QColor markerColor();

void paint(QPainter& painter, const PrompterFrame& frame);

// The ring's outline within `bounds`, filled by the odd-even rule.
QPainterPath ringPath(const RingLightSpec& spec, const QRectF& bounds);

// Lights the ring: what was drawn under it turns black, the rest of the ring white at the
// spec's brightness. Needs a target whose untouched pixels are transparent.
void drawRing(QPainter& painter, const RingLightSpec& spec, const QRectF& bounds);

} // namespace PrompterPainter

} // namespace mirovane
