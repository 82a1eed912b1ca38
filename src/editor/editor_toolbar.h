#pragma once

#include <QList>
#include <QWidget>

namespace mirovane {

// Lays out the toolbar's four groups in one row when that row fits the width, else in two rows
// with the structure tools and the export menu in the second. The widgets are placed by hand
// because each arrangement holds the same widgets.
class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    EditorToolbar(
        QWidget* formatting, QWidget* typography, QWidget* structure, QWidget* exportMenu, QWidget* parent = nullptr);

    bool twoRows() const { return m_twoRows; }
    // The width the one-row arrangement needs.
    int oneRowWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    int rowHeight() const;

    QWidget* m_formatting;
    QWidget* m_typography;
    QWidget* m_structure;
    QWidget* m_export;
    QWidget* m_firstDivider;
    QWidget* m_secondDivider;
    bool m_twoRows = false;
};

} // namespace mirovane
