/*
 * Fills a settings page with the program's version, a summary and a button that shows the
 * third-party licence file. The constructor does the work once: it settles the licence path before
 * building the second section, because that path decides whether the button is created or the
 * group is hidden. After that only the failure text changes, which a click shows or hides.
 */
#include "settings/information_tab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace mirovane {

const QString InformationTab::licenceFileName = QStringLiteral("ThirdPartyLicenses.txt");

QString InformationTab::version()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("–") : version;
}

QString InformationTab::findLicenceFile()
{
    // Beside the program in the build tree and in an installed prefix (bin/../share/mirovane),
    // then in the data folders of the desktop.
    QStringList candidates { QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mirovane/")
        + licenceFileName };
    // The generic location does not contain the application's name, hence the folder in front of
    // the file name. locate() returns an empty string when it finds nothing.
    const QString located
        = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mirovane/") + licenceFileName);
    if (!located.isEmpty())
        candidates.append(located);
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        // A folder of that name or an unreadable file is skipped and the next candidate gets its
        // turn. The path is cleaned on return, so /opt/x/bin/../share becomes /opt/x/share.
        if (file.isFile() && file.isReadable())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

InformationTab::InformationTab(const SettingsOwners& owners, QWidget* parent)
    : SettingsForm(parent)
{
    QVBoxLayout* about = addSection(tr("Mirovane"));
    auto* version = new QLabel(InformationTab::version());
    version->setObjectName(QStringLiteral("version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    about->addWidget(labeledRow(tr("Version"), version));
    auto* summary = new QLabel(
        tr("Eigene Texte, Kamera-Vorschau, Mikrofonpegel und lokale Sprachverfolgung für deinen Rechner."));
    summary->setWordWrap(true);
    about->addWidget(summary);
    about->addWidget(caption(tr("Texte und Einstellungen bleiben lokal auf diesem Gerät. Nur wenn du eine Aufnahme "
                                "startest, werden Kamera und ausgewähltes Mikrofon in die gewählte Datei geschrieben. "
                                "Lauftext und Menüs werden nicht aufgenommen.")));

    QVBoxLayout* openSource = addSection(tr("Open Source"));
    // An owner's callback replaces the search completely: if it returns an empty path, the group
    // is hidden even where findLicenceFile() would have found a file.
    const QString licences = owners.licenceFile ? owners.licenceFile() : findLicenceFile();
    if (!licences.isEmpty()) {
        auto* show = new QPushButton(tr("Lizenzen Dritter anzeigen …"));
        show->setObjectName(QStringLiteral("showLicences"));
        auto* failure = caption(tr("Kein Programm zum Anzeigen gefunden. Die Lizenzen liegen hier: %1")
                                    .arg(QDir::toNativeSeparators(licences)));
        failure->setObjectName(QStringLiteral("licenceFailure"));
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        failure->hide();
        // Copied, because owners is a reference that may be gone by the time of the click.
        const auto open = owners.openUrl;
        connect(show, &QPushButton::clicked, this, [open, licences, failure] {
            // Shown when there is no opener or the opener returns false; a later click that
            // succeeds hides it again.
            failure->setVisible(!open || !open(QUrl::fromLocalFile(licences)));
        });
        openSource->addWidget(show, 0, Qt::AlignLeft);
        openSource->addWidget(failure);
    } else {
        // The section keeps its header alone; its empty group would show as a bare frame.
        openSource->parentWidget()->hide();
    }
    finish();
}

} // namespace mirovane
