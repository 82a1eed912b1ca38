#include "onboarding/onboarding_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirovane {

OnboardingWindow::OnboardingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("onboarding"));
    setWindowTitle(tr("Erste Schritte"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Willkommen bei Mirovane"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("Schreibe oder importiere einen Text, starte den Lauftext mit der Leertaste "
                                    "und passe das Tempo mit dem Mausrad an."),
        this));
    auto* close = new QPushButton(tr("Schließen"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(sizeHint().expandedTo(QSize(520, 220)));
}

} // namespace mirovane
