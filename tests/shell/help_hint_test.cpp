/*
 * Checks that a help hint carries its text as tooltip and accessible name and that one defaults
 * key decides whether it shows. The key is read when the hint is made and again when it changes;
 * only a stored false hides the hint. Each test declares its FakeDefaults first, so that the store
 * outlives a hint that refers to it.
 */
#include "fakes/fake_defaults.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/help_hint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

TEST(HelpHint, AbsentKeyShowsTheHintWithItsTextAsTooltip)
{
    test::FakeDefaults defaults;
    HelpHint hint(QStringLiteral("Erklärt den Regler."), &defaults);
    EXPECT_FALSE(hint.isHidden());
    EXPECT_EQ(hint.toolTip(), QStringLiteral("Erklärt den Regler."));
    EXPECT_EQ(hint.accessibleName(), QStringLiteral("Erklärt den Regler."));
    EXPECT_EQ(hint.sizeHint(), QSize(18, 18)); // 12-point symbol, 3 points around it
}

TEST(HelpHint, FollowsTheKeyLiveAndItsRowClosesUp)
{
    test::FakeDefaults defaults;
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("Titel"), &row);
    label->setFixedWidth(40);
    layout->addWidget(label);
    auto* hint = new HelpHint(QStringLiteral("Hilfe"), &defaults, &row);
    layout->addWidget(hint);
    layout->addStretch();
    const int withHint = layout->sizeHint().width();

    defaults.set(HelpHint::key, false);
    EXPECT_TRUE(hint->isHidden());
    // Drops the layout's cached size, so that the next line measures the row without the hidden
    // hint.
    layout->invalidate();
    // The hint takes its 18 points and one gap of 6 with it, 24 in all.
    EXPECT_EQ(layout->sizeHint().width(), withHint - 18 - 6);

    defaults.set(HelpHint::key, true);
    EXPECT_FALSE(hint->isHidden());
    defaults.set(HelpHint::key, false);
    // Removed while it holds false: an absent key must bring the hint back.
    defaults.remove(HelpHint::key);
    EXPECT_FALSE(hint->isHidden());
}

TEST(HelpHint, ValueOfAnotherTypeCountsAsShown)
{
    test::FakeDefaults defaults;
    defaults.set(HelpHint::key, QStringLiteral("nein"));
    EXPECT_TRUE(HelpHint::enabled(&defaults));
    EXPECT_TRUE(HelpHint::enabled(nullptr));
}

TEST(HelpHint, TakesTheEnvironmentsDefaultsAndLetsGoOfThem)
{
    test::FakeDefaults defaults;
    defaults.set(HelpHint::key, false);
    GlassEnvironment::setDefaults(&defaults);
    {
        HelpHint hint(QStringLiteral("Hilfe"));
        EXPECT_TRUE(hint.isHidden());
    }
    // The environment is shared by the whole process, so the local store is taken out before it
    // dies.
    GlassEnvironment::setDefaults(nullptr);
    // The hint has unobserved: a change after it went reaches nobody.
    defaults.set(HelpHint::key, true);
}

} // namespace
} // namespace mirovane
