#pragma once

#include "model/prompter_font.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

namespace mirovane {

class AppModel;

// One entry of a font picker: the text shown and the name stored in the settings.
struct FontPickerItem {
    QString title;
    QString value;
    bool operator==(const FontPickerItem&) const = default;
};

// The installed families, without private ones, sorted once per process the way a person reads
// them (letter case ignored, embedded numbers by value); equal names keep the database's order.
const QStringList& installedFontFamilies();
// The same order over any list of names.
QStringList sortedFontFamilies(const QStringList& families);

// The family picker "Schriftart", bound to PrompterSettings::fontFamily. While it is on screen a
// change of the family, from here or from elsewhere, empties the face.
class FontFamilyPicker : public QComboBox {
    Q_OBJECT
public:
    explicit FontFamilyPicker(AppModel& model, QWidget* parent = nullptr);

    // "Systemschrift", then the stored family when it is not installed, then every family.
    static QList<FontPickerItem> items(const QString& stored, const QStringList& families);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void chosen(int index);
    void libraryChanged();

    AppModel& m_model;
    QString m_family;
    QList<FontPickerItem> m_items;
};

// The face picker, bound to PrompterSettings::fontFace; its items follow the stored family.
class FontFacePicker : public QComboBox {
    Q_OBJECT
public:
    FontFacePicker(AppModel& model, const QString& label, QWidget* parent = nullptr);

    // "Standard", then the stored face when the family lacks it, then the family's faces.
    static QList<FontPickerItem> items(const QString& stored, const QList<PrompterFont::Face>& faces);

private:
    void refresh();
    void chosen(int index);

    AppModel& m_model;
    QString m_family;
    QString m_face;
    QList<FontPickerItem> m_items;
};

} // namespace mirovane
