#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "UITestSupport.h"

namespace gecko {
namespace {

using uitest::UITest;

// Pointer positions here are from the top-left, as a window gives them.
struct Pointer : UITest {
    InputSystem& input = engine.Input();
    EventSystem* events = nullptr;
    GameObject* canvas = nullptr;
    Pointer() {
        events = &EventSystem::Ensure(engine);
        canvas = &Canvas();
    }
    void Frame() { engine.Step(1.f / 60.f); }
    void Down(float x, float y) {
        input.QueuePointerDown(x, y);
        Frame();
    }
    void Up(float x, float y) {
        input.QueuePointerUp(x, y);
        Frame();
    }
    void Tap(float x, float y) {
        Down(x, y);
        Up(x, y);
    }
    // A 200x200 button with its top-left at (x, y) from the top-left of the screen.
    Button& MakeButton(const std::string& name, float x, float y, int* clicks, GameObject* parent = nullptr) {
        Image& img = Panel(parent ? *parent : *canvas, name, {x, 1920.f - y - 200.f}, {200, 200});
        Button& b = img.gameObject().AddComponent<Button>();
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(Pointer, AButtonClicksWhenReleasedOverItself) {
    int clicks = 0;
    Button& b = MakeButton("Play", 100, 100, &clicks);
    Down(150, 150);
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(events->Pressed(), &b);
    EXPECT_EQ(clicks, 0) << "nothing happens on the way down";
    input.QueuePointerMove(250, 250);  // dragging around inside is fine
    Frame();
    Up(280, 280);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.IsPressed());

    // Released outside, or over another button: no click anywhere.
    int otherClicks = 0;
    MakeButton("Other", 500, 100, &otherClicks);
    Down(150, 150);
    Up(800, 800);
    Down(150, 150);
    Up(550, 150);
    Down(550, 150);
    Up(150, 150);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(events->Pressed(), nullptr);
}

TEST_F(Pointer, NonInteractableButtonsDoNotClick) {
    int clicks = 0;
    Button& b = MakeButton("Buy", 100, 100, &clicks);
    b.interactable = false;
    Tap(150, 150);
    EXPECT_EQ(clicks, 0);

    // Turned off between press and release.
    b.interactable = true;
    Down(150, 150);
    b.interactable = false;
    Up(150, 150);
    EXPECT_EQ(clicks, 0);

    // A canvas group above that is not interactable gates every control below it.
    b.interactable = true;
    CanvasGroup& group = canvas->AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap(150, 150);
    EXPECT_EQ(clicks, 0);
    b.Click();
    EXPECT_EQ(clicks, 0);
    b.Press();  // code presses regardless
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    Tap(150, 150);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Pointer, AnElementOnTopBlocksTheButtonBelowAndChildrenPressTheirButton) {
    int clicks = 0;
    Button& b = MakeButton("Under", 100, 100, &clicks);
    // The button's own label (a child) is a hit target: the press reaches the button above it.
    Label& caption = Box(b.gameObject(), "Caption", {0, 0}, {200, 200}).AddComponent<Label>();
    caption.text = "Go";
    Tap(150, 150);
    EXPECT_EQ(clicks, 1);

    Image& cover = Panel(*canvas, "Cover", {0, 1920 - 400}, {400, 400});
    Tap(150, 150);
    EXPECT_EQ(clicks, 1) << "the cover is on top";
    cover.raycastTarget = false;
    Tap(150, 150);
    EXPECT_EQ(clicks, 2);
    cover.raycastTarget = true;
    cover.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    Tap(150, 150);
    EXPECT_EQ(clicks, 3);
}

TEST_F(Pointer, OnlyOneEventSystemActsAndADestroyedPressEndsQuietly) {
    EXPECT_EQ(&EventSystem::Ensure(engine), events) << "Ensure reuses the scene's event system";
    engine.CreateObject("Second").AddComponent<EventSystem>();
    int clicks = 0;
    Button& b = MakeButton("Once", 100, 100, &clicks);
    Tap(150, 150);
    EXPECT_EQ(clicks, 1);

    Down(150, 150);
    engine.Destroy(&b.gameObject());
    Frame();
    Up(150, 150);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->Pressed(), nullptr);
}

TEST_F(Pointer, SliderFollowsThePointerAlongItsTrack) {
    // Track 400 wide at x 100..500, with a fill and a handle below it.
    GameObject& sliderObj = Box(*canvas, "Slider", {100, 1000}, {400, 40});
    sliderObj.AddComponent<Image>();
    Slider& s = sliderObj.AddComponent<Slider>();
    GameObject& fillArea = Box(sliderObj, "FillArea", {}, {});
    fillArea.GetComponent<RectTransform>()->Stretch();
    GameObject& fill = Box(fillArea, "Fill", {}, {});
    fill.GetComponent<RectTransform>()->Stretch();
    s.fillRect = fill.GetComponent<RectTransform>();
    s.SetMaxValue(10.f);
    s.SetWholeNumbers(true);
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](const float& v) { seen.push_back(v); });

    const float y = 1920.f - 1020.f;  // the track's middle row, from the top
    Down(300, y);                     // the middle
    EXPECT_EQ(s.Value(), 5.f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.5f);
    input.QueuePointerMove(900, y);  // past the end: clamped
    Frame();
    EXPECT_EQ(s.Value(), 10.f);
    Up(900, y);
    EXPECT_EQ(seen, (std::vector<float>{5.f, 10.f}));
    input.QueuePointerMove(100, y);  // not pressed: moving does nothing
    Frame();
    EXPECT_EQ(s.Value(), 10.f);
}

TEST_F(Pointer, DropdownOpensItsListAndInputFieldsTakeAndLoseFocus) {
    GameObject& ddObj = Box(*canvas, "Dropdown", {0, 1720}, {200, 200});
    ddObj.AddComponent<Image>();
    Dropdown& dd = ddObj.AddComponent<Dropdown>();
    Label& caption = Box(ddObj, "Label", {}, {200, 200}).AddComponent<Label>();
    caption.raycastTarget = false;
    dd.AddOptions({"NONE", "AXE", "FIRE"});
    EXPECT_EQ(caption.text, "NONE");
    std::vector<int> values;
    dd.onValueChanged.AddListener([&](const int& v) { values.push_back(v); });
    // A click opens the list under the dropdown; a click on an item chooses it and closes.
    Tap(100, 100);
    ASSERT_TRUE(dd.IsExpanded());
    EXPECT_TRUE(values.empty()) << "opening chooses nothing";
    Tap(100, 200 + 2 * 200 + 100);  // the third item
    EXPECT_FALSE(dd.IsExpanded());
    EXPECT_EQ(values, (std::vector<int>{2}));
    EXPECT_EQ(caption.text, "FIRE");
    // A click beside the open list closes it and changes nothing; the tap goes no further.
    int behind = 0;
    MakeButton("Behind", 700, 1500, &behind);
    Tap(100, 100);
    ASSERT_TRUE(dd.IsExpanded());
    Tap(800, 1600);
    engine.Step(1.f / 60.f);
    EXPECT_FALSE(dd.IsExpanded());
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(values.size(), 1u);

    GameObject& fieldObj = Box(*canvas, "Speed", {500, 1720}, {200, 200});
    fieldObj.AddComponent<Image>();
    InputField& field = fieldObj.AddComponent<InputField>();
    Label& shown = Box(fieldObj, "Text", {}, {200, 200}).AddComponent<Label>();
    shown.raycastTarget = false;
    field.showCaret = true;
    field.contentType = InputContentType::DecimalNumber;
    field.SetTextWithoutNotify("0.9");
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    Tap(600, 100);
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(InputField::Focused(engine), &field);
    EXPECT_EQ(shown.text, "[0.9]") << "focusing selects the text";
    // Typing arrives from the window's text events and replaces the selection.
    input.QueueText("-1.5.x2");
    Frame();
    EXPECT_EQ(field.Text(), "-1.52");
    EXPECT_TRUE(field.IsInvalid()) << "the refused characters show";
    EXPECT_EQ(shown.text, "-1.52|");
    // Caret keys, a selection, backspace over it and a typed character at the caret.
    for (KeyCode k : {KeyCode::Left, KeyCode::SelectLeft, KeyCode::SelectLeft}) {
        input.QueueKeyDown(k);  // a key counts once a frame, as a press does
        Frame();
    }
    EXPECT_EQ(field.SelectedText(), ".5");
    EXPECT_EQ(shown.text, "-1[.5]2");
    input.QueueKeyDown(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field.Text(), "-12");
    input.QueueText("7");
    input.QueueKeyDown(KeyCode::Home);
    Frame();
    EXPECT_FALSE(field.IsInvalid()) << "a good character clears the mark";
    EXPECT_EQ(field.Text(), "-172");
    input.QueueText("-");  // a second sign in front is refused
    Frame();
    EXPECT_EQ(field.Text(), "-172");
    EXPECT_TRUE(ended.empty());
    // Return ends the edit.
    input.QueueKeyDown(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"-172"}));
    EXPECT_EQ(shown.text, "-172");
    input.QueueText("5");  // nothing is focused: typing goes nowhere
    Frame();
    EXPECT_EQ(field.Text(), "-172");
    Tap(600, 100);
    Tap(1000, 1000);  // a press on nothing ends the edit
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended.size(), 2u);
    Tap(100, 1900);
    EXPECT_EQ(ended.size(), 2u) << "ends once";
}

}  // namespace
}  // namespace gecko
