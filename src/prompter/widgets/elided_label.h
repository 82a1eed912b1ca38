#pragma once

#include <QLabel>

namespace mirovane {

// A one-line label that shortens its text at the end with "…" when it gets less room than the
// text needs, instead of cutting it off inside a letter. It asks for the room of its whole text
// and can shrink down to the ellipsis alone. Main thread.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int widthFor(const QString& text) const;
    void elide();

    QString full_;
};

} // namespace mirovane
