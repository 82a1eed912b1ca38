#pragma once

#include "settings/settings_form.h"
#include "settings/settings_owners.h"

namespace mirovane {

// The "Informationen" tab: the version, what the program does, where the data stays, and the
// licences of the components the build links. It changes nothing. Main thread.
class InformationTab : public SettingsForm {
    Q_OBJECT
public:
    static const QString licenceFileName;

    // The program's version, "–" when it has none.
    static QString version();
    // The installed licence texts beside the program's data; empty when there are none.
    static QString findLicenceFile();

    // Looks the version and the licence file up now.
    explicit InformationTab(const SettingsOwners& owners, QWidget* parent = nullptr);
};

} // namespace mirovane
