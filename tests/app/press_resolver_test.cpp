/*
 * Checks how a pending press, with an optional tap and hold action, ends in at most one action on
 * release, and which actions repeat while a key is held. The tests set PressResolver::pending
 * directly through pendingOn(), so each starts from an exact state without playing out a key
 * press. up() consumes the pending press when the key matches, while repeatAction() is called on
 * const resolvers and only decides.
 */
#include "app/press_resolver.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;
using Key = PressResolver::Key;
using Kind = InputBinding::Kind;

namespace {

const Key kSpace { Kind::keyboard, 49, 0 };

// A true fired means that the hold action has already run for this press.
PressResolver pendingOn(const Key& key, std::optional<ControlAction> tap, std::optional<ControlAction> hold, bool fired)
{
    PressResolver resolver;
    resolver.pending = PressResolver::Pending { key, tap, hold, fired };
    return resolver;
}

} // namespace

TEST(PressResolver, ReleaseBeforeTheHoldIsATap)
{
    PressResolver resolver = pendingOn(kSpace, ControlAction::togglePlayback, ControlAction::toggleSpeech, false);
    EXPECT_EQ(resolver.up(kSpace), ControlAction::togglePlayback);
    EXPECT_FALSE(resolver.pending);
}

TEST(PressResolver, ReleaseAfterTheHoldFiredGivesNothingAndClears)
{
    PressResolver resolver = pendingOn(kSpace, ControlAction::togglePlayback, ControlAction::toggleSpeech, true);
    // The hold action has had its effect, so returning the tap as well would give two actions for
    // one press.
    EXPECT_FALSE(resolver.up(kSpace));
    EXPECT_FALSE(resolver.pending);
}

TEST(PressResolver, ReleaseIgnoresModifiersButNotKindOrCode)
{
    PressResolver resolver = pendingOn(kSpace, ControlAction::stop, ControlAction::reset, false);
    // The first release differs in code, the second only in kind. Neither may consume the pending
    // press, which the real release still needs.
    EXPECT_FALSE(resolver.up(Key { Kind::keyboard, 1, 0 }));
    EXPECT_FALSE(resolver.up(Key { Kind::mouse, 49, 0 }));
    EXPECT_TRUE(resolver.pending);
    // Shift can change between press and release; if modifiers had to match, this press would stay
    // pending. The release after it finds nothing left.
    EXPECT_EQ(resolver.up(Key { Kind::keyboard, 49, InputBinding::shift }), ControlAction::stop);
    EXPECT_FALSE(resolver.up(kSpace));
}

TEST(PressResolver, ReleaseOfAPendingKeyWithoutTapGivesNothing)
{
    PressResolver resolver = pendingOn(kSpace, std::nullopt, ControlAction::toggleSpeech, false);
    EXPECT_FALSE(resolver.up(kSpace));
    EXPECT_FALSE(resolver.pending);
}

namespace {

struct Repeat {
    const char* name;
    std::optional<ControlAction> tap;
    bool holdRepeats;
    bool pendingSameKey;
    std::optional<ControlAction> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const Repeat& c, std::ostream* os)
{
    *os << c.name;
}

class PressResolverRepeat : public ::testing::TestWithParam<Repeat> { };

} // namespace

TEST_P(PressResolverRepeat, DecidesTheRepeatedAction)
{
    const Repeat& c = GetParam();
    // The pending key carries Shift and the repeated one does not, so the last row also shows that
    // modifiers are ignored here. In the other rows a different key is pending, which must not
    // block the repeat.
    const PressResolver resolver = c.pendingSameKey
        ? pendingOn(Key { Kind::keyboard, 126, InputBinding::shift }, c.tap, ControlAction::reset, false)
        : pendingOn(Key { Kind::keyboard, 1, 0 }, ControlAction::stop, ControlAction::reset, false);
    EXPECT_EQ(resolver.repeatAction(Key { Kind::keyboard, 126, 0 }, c.tap, c.holdRepeats), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PressResolverRepeat,
    ::testing::Values(Repeat { "faster repeats", ControlAction::faster, true, false, ControlAction::faster },
        Repeat { "line forward repeats", ControlAction::lineForward, true, false, ControlAction::lineForward },
        Repeat { "playback does not", ControlAction::togglePlayback, true, false, std::nullopt },
        Repeat { "switched off", ControlAction::faster, false, false, std::nullopt },
        Repeat { "no tap", std::nullopt, true, false, std::nullopt },
        Repeat { "key with hold binding never repeats", ControlAction::faster, true, true, std::nullopt }));

TEST(PressResolver, RepeatWithNothingPending)
{
    const PressResolver idle;
    EXPECT_EQ(idle.repeatAction(kSpace, ControlAction::skipBack, true), ControlAction::skipBack);
}
