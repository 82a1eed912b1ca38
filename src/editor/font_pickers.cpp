/*
 * Fills two combo boxes that choose the prompter's font family and face, and keeps them in step
 * with the settings. Both build a list of title and value entries from the stored choice and the
 * fonts at hand, which showItems puts into the box. A pick is looked up in m_items by its index
 * and written through AppModel::updateSettings, while libraryChanged brings in changes made
 * elsewhere. The settings hold the truth; m_family and m_face only remember what was last taken
 * over, so that a signal without a new choice ends early.
 */
#include "editor/font_pickers.h"

#include "app/app_model.h"

#include <QCollator>
#include <QFontDatabase>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>

namespace mirovane {

namespace {

QString unavailable(const QString& name)
{
    return QStringLiteral("%1 (nicht verfügbar)").arg(name);
}

// Fills the combo box with the items and selects the one storing `value`; no signal is sent.
void showItems(QComboBox& box, QList<FontPickerItem>& shown, const QList<FontPickerItem>& items, const QString& value)
{
    const QSignalBlocker blocker(box);
    // Rebuilding is skipped when the entries are the same, so a mere change of selection leaves
    // the rows alone.
    if (items != shown) {
        box.clear();
        for (const FontPickerItem& item : items)
            box.addItem(item.title, item.value);
        shown = items;
    }
    const auto found
        = std::find_if(items.cbegin(), items.cend(), [&](const FontPickerItem& item) { return item.value == value; });
    // A value without an entry falls back to row 0, which both pickers reserve for the default
    // with an empty value.
    box.setCurrentIndex(found == items.cend() ? 0 : int(found - items.cbegin()));
}

} // namespace

QStringList sortedFontFamilies(const QStringList& families)
{
    // The C locale of a bare session has no numeric collation; the interface speaks German anyway.
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = families;
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return sorted;
}

const QStringList& installedFontFamilies()
{
    // Filled on the first call, which needs a running QGuiApplication; a font installed later
    // stays out of the list until the next start.
    static const QStringList families = [] {
        QStringList listed;
        const QStringList all = QFontDatabase::families();
        for (const QString& family : all) {
            if (!QFontDatabase::isPrivateFamily(family))
                listed.append(family);
        }
        return sortedFontFamilies(listed);
    }();
    return families;
}

FontFamilyPicker::FontFamilyPicker(AppModel& model, QWidget* parent)
    : QComboBox(parent)
    , m_model(model)
    , m_family(model.settings().fontFamily)
{
    setAccessibleName(QStringLiteral("Schriftart"));
    refresh();
    connect(this, &QComboBox::activated, this, &FontFamilyPicker::chosen);
    connect(&m_model, &AppModel::libraryChanged, this, &FontFamilyPicker::libraryChanged);
}

QList<FontPickerItem> FontFamilyPicker::items(const QString& stored, const QStringList& families)
{
    QList<FontPickerItem> items { { QStringLiteral("Systemschrift"), QString() } };
    // The extra entry keeps a missing family visible and selected: with "Foo" stored and A and B
    // installed, the rows are Systemschrift, Foo (nicht verfügbar), A, B.
    if (!stored.isEmpty() && !families.contains(stored))
        items.append({ unavailable(stored), stored });
    for (const QString& family : families)
        items.append({ family, family });
    return items;
}

void FontFamilyPicker::showEvent(QShowEvent* event)
{
    // A change made while the picker was hidden keeps its face: only the value shown is taken over.
    m_family = m_model.settings().fontFamily;
    refresh();
    QComboBox::showEvent(event);
}

void FontFamilyPicker::refresh()
{
    showItems(
        *this, m_items, items(m_model.settings().fontFamily, installedFontFamilies()), m_model.settings().fontFamily);
}

void FontFamilyPicker::chosen(int index)
{
    // The index is looked up in m_items, which showItems keeps row for row equal to the box.
    if (index < 0 || index >= m_items.size())
        return;
    const QString family = m_items.at(index).value;
    if (family == m_model.settings().fontFamily)
        return;
    // Set before the update, so that a libraryChanged raised by it finds no new family and
    // returns; the face is emptied in the same update instead.
    m_family = family;
    m_model.updateSettings([&](PrompterSettings& settings) {
        settings.fontFamily = family;
        settings.fontFace.clear();
    });
}

void FontFamilyPicker::libraryChanged()
{
    const QString family = m_model.settings().fontFamily;
    if (family == m_family)
        return;
    // Remembered first: the update below may raise libraryChanged again, and that nested call must
    // end at the comparison above.
    m_family = family;
    refresh();
    if (isVisible() && !m_model.settings().fontFace.isEmpty())
        m_model.updateSettings([](PrompterSettings& settings) { settings.fontFace.clear(); });
}

FontFacePicker::FontFacePicker(AppModel& model, const QString& label, QWidget* parent)
    : QComboBox(parent)
    , m_model(model)
{
    setAccessibleName(label);
    refresh();
    connect(this, &QComboBox::activated, this, &FontFacePicker::chosen);
    connect(&m_model, &AppModel::libraryChanged, this, &FontFacePicker::refresh);
}

QList<FontPickerItem> FontFacePicker::items(const QString& stored, const QList<PrompterFont::Face>& faces)
{
    QList<FontPickerItem> items { { QStringLiteral("Standard"), QString() } };
    const bool known = std::any_of(
        faces.cbegin(), faces.cend(), [&](const PrompterFont::Face& face) { return face.name == stored; });
    if (!stored.isEmpty() && !known)
        items.append({ unavailable(stored), stored });
    for (const PrompterFont::Face& face : faces)
        items.append({ face.title, face.name });
    return items;
}

void FontFacePicker::refresh()
{
    // "Standard" is always among the items, so an empty m_items can only mean the first call, made
    // by the constructor.
    const PrompterSettings& settings = m_model.settings();
    // Every keystroke in the editor changes the library; the face list is read only for a new choice.
    if (!m_items.isEmpty() && settings.fontFamily == m_family && settings.fontFace == m_face)
        return;
    m_family = settings.fontFamily;
    m_face = settings.fontFace;
    showItems(*this, m_items, items(settings.fontFace, PrompterFont::faces(settings.fontFamily)), settings.fontFace);
}

void FontFacePicker::chosen(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const QString face = m_items.at(index).value;
    if (face != m_model.settings().fontFace)
        m_model.updateSettings([&](PrompterSettings& settings) { settings.fontFace = face; });
}

} // namespace mirovane
