#pragma once

#include <QWidget>

namespace mirovane {

// A container that lets neighbouring glass shapes merge where the system's glass can; here the
// content is shown unchanged. `spacing` is the distance at which shapes would merge.
class GlassGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing)
public:
    explicit GlassGroup(double spacing = 0, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_spacing(spacing)
    {
    }

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing) { m_spacing = spacing; }

private:
    double m_spacing;
};

} // namespace mirovane
