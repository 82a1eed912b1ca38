#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace mirovane {

// The faces of a font family that suit the prompter, and the prompter's base font from the
// family and face the user chose. Reads the installed fonts through QFontDatabase.
namespace PrompterFont {

struct Face {
    QString name; // PostScript name: the value kept in PrompterSettings::fontFace
    QString title; // the style name, shown to the user
    int weight = 5; // 0 to 15, 5 being regular (see weightOnFaceScale)

    const QString& id() const { return name; }
    bool operator==(const Face&) const = default;
};

// Trait bits of a Member.
inline constexpr int italicTrait = 0x01;
inline constexpr int condensedTrait = 0x40;

// One face of a family as the font database lists it.
struct Member {
    QString name; // PostScript name
    QString style;
    int weight = 5; // 0 to 15
    int traits = 0;
};

// Upright, not condensed faces of the family, one per style name (the first met), from light
// to heavy and by title within a weight. An empty family name means the system font's family;
// a family that is not installed has no faces.
QList<Face> faces(const QString& family);

// The installed faces of a family, in the font database's order.
QList<Member> members(const QString& family);

// The choice and order of faces() over any list of members.
QList<Face> select(const QList<Member>& members);

// A Qt font weight (1 to 1000) on the 0 to 15 scale of faces: 100 thin 2, 200 extra light 3,
// 300 light 3, 400 regular 5, 500 medium 6, 600 semibold 8, 700 bold 9, 800 extra bold 10,
// 900 black 12; weights between take the nearest of these.
int weightOnFaceScale(int qtWeight);

// The font named `face` (a Face name of `family`) at the size; when there is no such face, the
// family's regular face; when the family is not installed either, the system font in semibold.
QFont baseFont(const QString& family, const QString& face, double pointSize);

} // namespace PrompterFont

} // namespace mirovane
