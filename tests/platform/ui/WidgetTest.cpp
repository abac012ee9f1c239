/*
 * Drives the slider, dropdown and input field through their setters and checks the value they
 * keep, the events they raise and the elements they move or fill. Each widget brings an incoming
 * value into its allowed range or form before storing it, and the listeners record what was
 * announced. SetValueWithoutNotify and SetTextWithoutNotify change the state without an event,
 * which the tests use to prepare a case or to prove the silence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "UITestSupport.h"

namespace gecko {
namespace {

using uitest::UITest;

TEST_F(UITest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    Slider& s = Box(Canvas(), "Slider", {}, {}).AddComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](const float& v) { seen.push_back(v); });

    struct Step {
        float set;
        float expected;
    };
    // 0..1, continuous.
    for (Step st : {Step{0.25f, 0.25f}, Step{2.f, 1.f}, Step{-1.f, 0.f}, Step{NAN, 0.f}, Step{0.f, 0.f}}) {
        s.SetValue(st.set);
        EXPECT_EQ(s.Value(), st.expected) << st.set;
    }
    // Five calls give three events: 2 is clamped to 1 and -1 to 0, while NaN and the last 0 leave
    // the value at 0 and announce nothing.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.f, 0.f}));

    // Whole numbers on 0..10: halves go to the even neighbour.
    s.SetMaxValue(10.f);
    // The value is still 0 from the steps above, so neither the wider range nor the rounding has
    // moved it.
    s.SetWholeNumbers(true);
    seen.clear();
    for (Step st : {Step{2.5f, 2.f}, Step{3.5f, 4.f}, Step{7.2f, 7.f}, Step{11.f, 10.f}}) {
        s.SetValue(st.set);
        EXPECT_EQ(s.Value(), st.expected) << st.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{2.f, 4.f, 7.f, 10.f}));
    EXPECT_FLOAT_EQ(s.NormalizedValue(), 1.f);

    // Shrinking the range pulls the value in, and says so.
    seen.clear();
    s.SetMaxValue(6.f);
    EXPECT_EQ(s.Value(), 6.f);
    EXPECT_EQ(seen, (std::vector<float>{6.f}));
    s.SetValueWithoutNotify(3.f);
    EXPECT_EQ(s.Value(), 3.f);
    EXPECT_EQ(seen.size(), 1u);
    // Half of the range 0 to 6 is 3.
    s.SetNormalizedValue(0.5f);
    EXPECT_EQ(s.Value(), 3.f);

    // An empty range reads 0 normalised rather than dividing by zero.
    s.SetMinValue(6.f);
    EXPECT_EQ(s.Value(), 6.f);
    EXPECT_EQ(s.NormalizedValue(), 0.f);
}

TEST_F(UITest, SliderPlacesItsFillAndHandleForEachDirection) {
    GameObject& obj = Box(Canvas(), "Meter", {}, {40, 400});
    Slider& s = obj.AddComponent<Slider>();
    RectTransform& fill = *Box(obj, "Fill", {}, {}).GetComponent<RectTransform>();
    RectTransform& handle = *Box(obj, "Handle", {}, {}).GetComponent<RectTransform>();
    s.fillRect = &fill;
    s.handleRect = &handle;
    s.direction = SliderDirection::BottomToTop;
    s.SetValue(0.25f);
    EXPECT_EQ(fill.anchorMin.y, 0.f);
    EXPECT_EQ(fill.anchorMax.y, 0.25f);
    EXPECT_EQ(handle.anchorMin.y, 0.25f);
    s.direction = SliderDirection::RightToLeft;
    // The direction is changed before the value, and the rects are read after SetValue has placed
    // them.
    s.SetValue(0.75f);
    // Running right to left, the fill covers the last three quarters, from 1 - 0.75 = 0.25 to 1,
    // and the handle sits at its moving end.
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.25f);
    EXPECT_EQ(fill.anchorMax.x, 1.f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.25f);
}

TEST_F(UITest, DropdownKeepsItsValueOnAnOption) {
    Dropdown& dd = Box(Canvas(), "Dropdown", {}, {}).AddComponent<Dropdown>();
    std::vector<int> seen;
    dd.onValueChanged.AddListener([&](const int& v) { seen.push_back(v); });
    dd.SetValue(3);
    EXPECT_EQ(dd.Value(), 0) << "no options: stays on 0";
    dd.AddOptions({"a", "b", "c"});
    dd.SetValue(7);
    // An index past the end lands on the last of the three options, and a negative one on the
    // first.
    EXPECT_EQ(dd.Value(), 2);
    dd.SetValue(-4);
    EXPECT_EQ(dd.Value(), 0);
    dd.SetValue(0);
    // The call without options and the repeated 0 changed nothing, so they raised no event.
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    dd.SetValueWithoutNotify(1);
    dd.ClearOptions();
    EXPECT_EQ(dd.Value(), 0);
    // Clearing the options returns the value from 1 to 0 without an event.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UITest, InputFieldFiltersTypingByContentAndLimit) {
    GameObject& obj = Box(Canvas(), "Field", {}, {});
    InputField& f = obj.AddComponent<InputField>();
    Label& text = Box(obj, "Text", {}, {}).AddComponent<Label>();
    GameObject& hint = Box(obj, "Placeholder", {}, {});
    f.placeholder = &hint;
    std::vector<std::string> changes;
    f.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });

    struct Case {
        InputContentType type;
        int limit;
        const char* typed;
        const char* result;
    } cases[] = {
        {InputContentType::IntegerNumber, 0, "-12-3.4a", "-1234"},
        {InputContentType::DecimalNumber, 0, "3..14", "3.14"},
        {InputContentType::Standard, 4, "h\u00e9llo\n", "h\u00e9ll"},  // four characters, five bytes
        {InputContentType::Standard, 0, "<b>x</b>", "<b>x</b>"},
    };
    // A limit of 0 means no limit. An integer field keeps a minus just at the start, so "-12-3.4a"
    // becomes "-1234", and a decimal field drops the second point.
    for (const Case& c : cases) {
        // The text is emptied before the type and limit change, so each case starts clean and no
        // leftover is judged by the new rules.
        f.SetTextWithoutNotify("");
        f.contentType = c.type;
        f.characterLimit = c.limit;
        f.ActivateInputField();
        f.AppendText(c.typed);
        EXPECT_EQ(f.Text(), c.result) << c.typed;
        // The label was never assigned to the field, unlike the placeholder, yet it shows the
        // field's text.
        EXPECT_EQ(text.text, c.result);
    }
    EXPECT_FALSE(text.richText) << "typed brackets show as typed";
    EXPECT_FALSE(hint.ActiveSelf());

    // The accented letter takes two bytes in UTF-8, so removing one byte would leave a broken
    // character behind.
    f.SetTextWithoutNotify("h\u00e9");
    f.Backspace();
    EXPECT_EQ(f.Text(), "h") << "backspace removes a whole character";
    f.Backspace();
    // The placeholder shows again as soon as the text is empty.
    EXPECT_TRUE(hint.ActiveSelf());
    // Backspace announces its change, even when the result is empty.
    EXPECT_EQ(changes.back(), "");

    // Text set by code is cut to the limit too.
    f.characterLimit = 3;
    f.SetText("123456");
    EXPECT_EQ(f.Text(), "123");

    // Disabling drops the focus without an end of edit.
    int ends = 0;
    f.onEndEdit.AddListener([&](const std::string&) { ++ends; });
    // The field must hold the focus first, otherwise the checks after disabling would prove
    // nothing.
    f.ActivateInputField();
    f.SetEnabled(false);
    EXPECT_FALSE(f.IsFocused());
    EXPECT_EQ(InputField::Focused(engine), nullptr);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace gecko
