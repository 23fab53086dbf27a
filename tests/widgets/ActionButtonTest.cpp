/*
 * Drives a button with simulated mouse, enter, leave and key events and checks its state, its
 * picture and the signals it sends. ButtonFixture gives each picture its own solid colour, so
 * shown() can tell from the centre pixel which one is displayed. The parameterised test replays
 * the steps of each ButtonCase on a fresh fixture and compares after every step; the single tests
 * below it cover the identifier, slots that act on the button during a click, the cursor, scaling
 * and the keyboard.
 */
#include "ActionButton.h"
#include "GuiTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Which picture a button may show; each gets its own colour.
enum class Pic { Enabled, Disabled, Hover, Pressed, Active, None };

// Click is a press and a release in one step, so only the result of both is checked. The Set
// values call the button's methods directly, as its owner would.
enum class Act { Click, Press, Release, Enter, Leave, SetEnable, SetDisable, SetActive };

// The signal counts are running totals since the start of the case, not per step: a step that
// sends nothing repeats the numbers of the step before.
struct Step
{
    Act act;
    int state;        // expected state afterwards
    Pic shown;        // expected picture afterwards
    int activated;      // expected totals of the two signals so far
    int deactivated;
};

struct ButtonCase
{
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    std::string name;
    bool activable;
    bool keepActive;
    std::vector<Pic> missing;  // pictures given as empty names
    std::vector<Step> steps;
};

class ButtonFixture
{
public:
    explicit ButtonFixture(const std::vector<Pic> &missing = {})
    {
        const std::map<Pic, QColor> colours = {
            {Pic::Enabled, Qt::blue}, {Pic::Disabled, Qt::gray}, {Pic::Hover, Qt::yellow},
            {Pic::Pressed, Qt::magenta}, {Pic::Active, Qt::green}};
        QString names[5];
        int i = 0;
        // The map iterates in the order of the Pic values, so names[0] to names[4] are enabled,
        // disabled, hover, pressed and active, the order in which setImages receives them.
        // Reordering Pic would hand the pictures to the wrong roles.
        for (const auto &entry : colours) {
            const bool skip = std::find(missing.begin(), missing.end(), entry.first) != missing.end();
            names[i++] = skip ? QString()
                              : pictures.make(QString::number(int(entry.first)), entry.second);
            colourOf[entry.first] = entry.second;
        }
        button.setImages(names[0], names[1], names[2], names[3], names[4]);
    }

    // An absent picture has an invalid centre colour, which matches no entry and so gives None.
    // The exact comparison works because PNG keeps colours without loss.
    Pic shown() const
    {
        const QColor colour = tvtest::centreColour(button.shownPicture().toImage());
        for (const auto &entry : colourOf)
            if (entry.second == colour)
                return entry.first;
        return Pic::None;
    }

    void apply(Act act)
    {
        switch (act) {
        case Act::Click: QTest::mouseClick(&button, Qt::LeftButton); break;
        case Act::Press: QTest::mousePress(&button, Qt::LeftButton); break;
        case Act::Release: QTest::mouseRelease(&button, Qt::LeftButton); break;
        // sendEvent delivers at once and needs no real pointer over the button, so the outcome can
        // be checked straight afterwards.
        case Act::Enter: { QEvent e(QEvent::Enter); QApplication::sendEvent(&button, &e); break; }
        case Act::Leave: { QEvent e(QEvent::Leave); QApplication::sendEvent(&button, &e); break; }
        case Act::SetEnable: button.setEnable(); break;
        case Act::SetDisable: button.setDisable(); break;
        case Act::SetActive: button.setActive(); break;
        }
    }

    // Members are built in the order declared, so this must stay above the button. Destruction
    // runs in reverse, so the picture folder outlives the button.
    tvtest::ApplicationFirst application;
    tvtest::ColourPictures pictures;
    std::map<Pic, QColor> colourOf;
    ActionButton button;
};

// Indexed by the value of Pic, so the names must keep its order. Comparing names instead of
// numbers makes a failure readable.
const char *picName(Pic p)
{
    static const char *names[] = {"enabled", "disabled", "hover", "pressed", "active", "none"};
    return names[int(p)];
}

class ActionButtonSequence : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ActionButtonSequence, FollowsStatesPicturesAndSignals)
{
    const ButtonCase &c = GetParam();
    ButtonFixture f(c.missing);
    f.button.setActivable(c.activable);
    f.button.setKeepActive(c.keepActive);
    // The spies start after the two setters, so only signals caused by the steps are counted.
    QSignalSpy activated(&f.button, SIGNAL(activated(int)));
    QSignalSpy deactivated(&f.button, SIGNAL(deactivated()));

    ASSERT_EQ(f.button.state(), ActionButton::Enabled);
    ASSERT_EQ(f.shown(), Pic::Enabled);
    int index = 0;
    for (const Step &s : c.steps) {
        f.apply(s.act);
        // Set after the action so that it labels the expectations below; it lasts for one pass of
        // the loop. Steps count from 0.
        SCOPED_TRACE("step " + std::to_string(index++));
        EXPECT_EQ(f.button.state(), s.state);
        EXPECT_STREQ(picName(f.shown()), picName(s.shown));
        EXPECT_EQ(activated.count(), s.activated);
        EXPECT_EQ(deactivated.count(), s.deactivated);
    }
}

using A = Act;
using P = Pic;
const int En = ActionButton::Enabled, Dis = ActionButton::Disabled, Actv = ActionButton::Active;

// Each row reads: action, state, picture, activated total, deactivated total. In the toggle case
// the first click gives Active with 1, 0; the second returns to Enabled with 1, 1 and the hover
// picture, since the pointer is still there, until Leave restores the enabled one. In the latching
// case later clicks change nothing until SetEnable, which sends no deactivated, and the next click
// brings the total to 2. In the last case SetDisable has no picture to show and leaves the button
// enabled, while SetActive parks it so that a click reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Widgets, ActionButtonSequence,
    ::testing::Values(
        ButtonCase{"LatchingButtonStaysActiveUntilReleasedByOwner", true, true, {},
                   {{A::Press, En, P::Pressed, 0, 0},
                    {A::Release, Actv, P::Active, 1, 0},
                    {A::Press, Actv, P::Active, 1, 0},
                    {A::Release, Actv, P::Active, 1, 0},
                    {A::Enter, Actv, P::Active, 1, 0},
                    {A::SetEnable, En, P::Enabled, 1, 0},
                    {A::Click, Actv, P::Active, 2, 0}}},
        ButtonCase{"ToggleButtonSecondClickDeactivates", true, false, {},
                   {{A::Click, Actv, P::Active, 1, 0},
                    {A::Click, En, P::Hover, 1, 1},
                    {A::Leave, En, P::Enabled, 1, 1}}},
        ButtonCase{"ToggleWithoutHoverFallsBackToEnabled", true, false, {P::Hover},
                   {{A::Click, Actv, P::Active, 1, 0},
                    {A::Click, En, P::Enabled, 1, 1}}},
        ButtonCase{"LatchWithoutActivePictureReportsNothing", true, true, {P::Active},
                   {{A::Click, Actv, P::Pressed, 0, 0}}},
        ButtonCase{"PlainButtonReportsEveryClick", false, true, {},
                   {{A::Enter, En, P::Hover, 0, 0},
                    {A::Press, En, P::Pressed, 0, 0},
                    {A::Release, En, P::Hover, 1, 0},
                    {A::Click, En, P::Hover, 2, 0},
                    {A::SetActive, En, P::Hover, 2, 0},
                    {A::Leave, En, P::Enabled, 2, 0}}},
        ButtonCase{"PlainButtonWithoutHoverOrPressedPicture", false, false, {P::Hover, P::Pressed},
                   {{A::Enter, En, P::Enabled, 0, 0},
                    {A::Press, En, P::Enabled, 0, 0},
                    {A::Release, En, P::Enabled, 1, 0}}},
        ButtonCase{"DisabledButtonIgnoresMouse", true, true, {},
                   {{A::SetDisable, Dis, P::Disabled, 0, 0},
                    {A::Enter, Dis, P::Disabled, 0, 0},
                    {A::Press, Dis, P::Disabled, 0, 0},
                    {A::Release, Dis, P::Disabled, 0, 0},
                    {A::Leave, Dis, P::Disabled, 0, 0},
                    {A::SetEnable, En, P::Enabled, 0, 0}}},
        ButtonCase{"StopButtonWithoutDisabledPictureIsParkedActive", true, true,
                   {P::Disabled, P::Pressed},
                   {{A::SetDisable, En, P::Enabled, 0, 0},
                    {A::SetActive, Actv, P::Active, 0, 0},
                    {A::Click, Actv, P::Active, 0, 0},
                    {A::SetEnable, En, P::Enabled, 0, 0}}}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return info.param.name; });

TEST(ActionButton, BothClickSignalsFireTogetherWithTheIdentifier)
{
    ButtonFixture f;
    f.button.setIdentifier(7);
    QSignalSpy withId(&f.button, SIGNAL(activated(int)));
    int plainCount = 0;
    // Slots run in the order connected, so setEnable acts on the button in the middle of the
    // click, before the counter is reached; the counter must still get its call.
    QObject::connect(&f.button, SIGNAL(activated()), &f.button, SLOT(setEnable()));
    QObject::connect(&f.button, &ActionButton::activated, [&] { ++plainCount; });

    QTest::mouseClick(&f.button, Qt::LeftButton);

    ASSERT_EQ(withId.count(), 1);
    EXPECT_EQ(withId.at(0).at(0).toInt(), 7);
    EXPECT_EQ(plainCount, 1);
}

// The slot runs while the click is still being handled, so this fails if the button sets its own
// state or picture after sending the signal.
TEST(ActionButton, SlotThatDisablesThePlainButtonLeavesItGreyed)
{
    ButtonFixture f;
    QObject::connect(&f.button, SIGNAL(activated()), &f.button, SLOT(setDisable()));

    QTest::mouseClick(&f.button, Qt::LeftButton);

    EXPECT_EQ(f.button.state(), ActionButton::Disabled);
    EXPECT_EQ(f.shown(), Pic::Disabled);
}

TEST(ActionButton, PointingHandOnlyWhileClickable)
{
    ButtonFixture f;
    f.apply(Act::Enter);
    EXPECT_EQ(f.button.cursor().shape(), Qt::PointingHandCursor);
    // Leaving first makes the second Enter a fresh one, so the cursor is chosen again for the
    // disabled state.
    f.apply(Act::Leave);
    f.button.setDisable();
    f.apply(Act::Enter);
    EXPECT_EQ(f.button.cursor().shape(), Qt::ArrowCursor);
}

TEST(ActionButton, FitToScalesEveryPictureToTheFrame)
{
    ButtonFixture f;
    // The source pictures are 20 x 10, so reaching 81 x 24 means stretching without keeping the
    // proportions.
    f.button.fitTo(81, 24);
    EXPECT_EQ(f.button.size(), QSize(81, 24));
    EXPECT_EQ(f.button.shownPicture().size(), QSize(81, 24));
    EXPECT_EQ(f.shown(), Pic::Enabled);
    f.button.setDisable();
    EXPECT_EQ(f.button.shownPicture().size(), QSize(81, 24));

    // Zero or less keeps the current extent in that direction.
    f.button.fitTo(0, 12);
    // The width of 0 keeps 81, while 12 replaces 24. The enabled picture is expected afterwards
    // although the button was disabled above.
    EXPECT_EQ(f.button.size(), QSize(81, 12));
    EXPECT_EQ(f.button.shownPicture().size(), QSize(81, 12));
    EXPECT_EQ(f.shown(), Pic::Enabled);
}

// Each key presses the button once, on its way down: a second click on the
// key's release would stop a run the same key has just started.
TEST(ActionButton, EachPressKeyClicksOnceAndOnlyWhileClickable)
{
    ButtonFixture f;
    QSignalSpy activated(&f.button, SIGNAL(activated(int)));
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    int expected = 0;
    for (Qt::Key key : keys) {
        QTest::keyPress(&f.button, key);
        // The count rises on the press and must be unchanged after the release, which makes 3
        // after the three keys.
        EXPECT_EQ(activated.count(), ++expected) << key;
        QTest::keyRelease(&f.button, key);
        EXPECT_EQ(activated.count(), expected) << key;
    }
    EXPECT_EQ(f.button.focusPolicy(), Qt::TabFocus);

    f.button.setDisable();
    // The keys are sent straight to the button, whatever has the focus, so it must refuse them
    // itself; the total stays at 3.
    for (Qt::Key key : keys)
        QTest::keyClick(&f.button, key);
    EXPECT_EQ(activated.count(), expected);
    EXPECT_EQ(f.button.focusPolicy(), Qt::NoFocus);
}

} // namespace
