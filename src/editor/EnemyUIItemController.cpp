/*
 * Carries values both ways between one enemy and the controls of its editor panel. InitEnemyInfos
 * copies the enemy's state into the controls, and BindControls connects the controls' events to
 * the setters. A number setter reads its text through ReadNumber, passes an accepted value to the
 * EnemyController, and in most cases calls Replay so the node starts its pattern over. The enemy
 * and the node are held as references that may have gone, so they are looked up again on each call
 * and a missing one ends the call early.
 */
#include "editor/EnemyUIItemController.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "editor/NodeTemplateFile.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "hazards/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Renderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "story/NodeController.h"

namespace gecko {

namespace {

// Default stream formatting keeps six significant digits, so 0.1f shows as "0.1" and 1234567 as
// "1.23457e+06". The text can therefore be slightly coarser than the float it came from.
std::string Show(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The whole text as a float, or nothing ("1.5x", "-", "." are not numbers).
bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof sets errno only on failure, so a leftover ERANGE from an earlier call would refuse a
    // good number if it were not cleared here.
    errno = 0;
    float v = std::strtof(begin, &end);
    // strtof reads "inf" and "nan" to the last character without an error, so only the isfinite
    // test turns them away. "1e50" overflows a float and is caught by ERANGE.
    if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Clears the mark as well as the text, because a value taken from the enemy replaces whatever
// refused text stood there. The write does not notify, so filling the panel does not count as an
// edit.
void Fill(InputField* f, float v) {
    if (f) {
        f->ClearInvalid();
        f->SetTextWithoutNotify(Show(v));
    }
}

}  // namespace

// _out is written only when the result is true, so callers may use it only then. The range check
// sees the number times _scale while _out receives the number as typed; the setters here all leave
// _scale at 1.
bool EnemyUIItemController::ReadNumber(InputField* _input, const char* _field, float& _out, float _scale) {
    if (!_input || _input->Text().empty()) return false;
    float v = 0.f;
    if (!ParseFloat(_input->Text(), v)) {
        _input->MarkInvalid("\"" + _input->Text() + "\" is not a number");
        return false;
    }
    if (std::string why = CheckEnemyValue(_field, v * _scale); !why.empty()) {
        _input->MarkInvalid(why);
        return false;
    }
    _input->ClearInvalid();
    _out = v;
    return true;
}

void EnemyUIItemController::Replay(bool _pulses) {
    NodeController* node = m_nodeController.Get();
    if (!node) return;
    if (_pulses) node->InitEnemiesPulseSpeed();
    else node->InitEnemiesStartDist();
}

// The zero-based place of this panel among its parent's children, or 0 without a parent.
// InitEnemyInfos uses it to spread new enemies along the path.
int EnemyUIItemController::PanelPosition() const {
    Transform* parent = gameObject().transform().Parent();
    if (!parent) return 0;
    int i = 0;
    for (Transform* child : parent->Children()) {
        if (child == &gameObject().transform()) return i;
        ++i;
    }
    return 0;
}

void EnemyUIItemController::InitEnemyTypeDropdown() {
    Dropdown* d = m_enemyTypeDropdown.Get();
    if (!d) return;
    d->ClearOptions();
    std::vector<std::string> names;
    // The position in the list must equal the numeric ENEMY_TYPE, since InitEnemyInfos selects by
    // that number and SwitchEnemy looks the record up by it. The loop ends at PICKAXE, so a type
    // placed after it needs a new bound.
    for (int t = 0; t <= static_cast<int>(ENEMY_TYPE::PICKAXE); ++t) names.push_back(EnemyTypeName(static_cast<ENEMY_TYPE>(t)));
    d->AddOptions(names);
}

void EnemyUIItemController::InitEndOfPathDropdown() {
    Dropdown* d = m_endOfPathInstructionsDropdown.Get();
    if (!d) return;
    d->ClearOptions();
    // Index 0 is Loop and 1 is Reverse. SetEndOfPathInstruction hands the bare index to the enemy,
    // so the order here carries meaning.
    d->AddOptions({"Loop", "Reverse"});
    if (EnemyController* e = m_enemyController.Get())
        d->SetValueWithoutNotify(e->GetEndOfPathInstruction() == EndOfPath::Reverse ? 1 : 0);
}

void EnemyUIItemController::InitPathsDropdown(int _numberOfPaths) {
    Dropdown* d = m_enemySelectedPathDropdown.Get();
    if (!d) return;
    // Read before the options are cleared, so that rebuilding the list cannot lose the choice.
    const int remembered = d->Value();
    d->ClearOptions();
    std::vector<std::string> names;
    // Labels count from 1 but the dropdown's value counts from 0: the option shown as "1" is path
    // index 0.
    for (int i = 1; i <= _numberOfPaths; ++i) names.push_back(std::to_string(i));
    d->AddOptions(names);
    if (_numberOfPaths >= remembered) {
        d->SetValueWithoutNotify(remembered);
        // The selection was set without notifying, so the path has to be applied by hand. This
        // also replays the node.
        SetEnemyPath();
    }
}

// With _isInit the enemy is new: the panel works out a start point and takes both sizes from the
// object's present scale. Otherwise the fields show what the enemy already holds. The type options
// are built before one is selected, and the end-of-path list is refreshed in both cases.
void EnemyUIItemController::InitEnemyInfos(bool _isInit) {
    EnemyController* e = m_enemyController.Get();
    if (!e) return;
    InitEnemyTypeDropdown();
    if (Dropdown* d = m_enemyTypeDropdown.Get()) d->SetValueWithoutNotify(static_cast<int>(e->GetEnemy().m_enemyType));
    Fill(m_enemySpeedInputField.Get(), e->GetDefaultSpeed());
    Fill(m_rotationInputField.Get(), e->GetRotationSpeed());
    PathCreator* path = e->GetEnemyPath();
    if (_isInit) {
        Fill(m_enemyStartDistInputField.Get(), 0.f);
        if (path) {
            // Each further panel starts ten percent further along the path, so new enemies do not
            // pile up. The fourth panel has position 3 and gets 30 percent, which on a path of
            // length 50 is a start distance of 15.
            const float percent = static_cast<float>(PanelPosition()) * 10.f;
            e->SetStartDistance(path->Length() * percent / 100.f);
            Fill(m_enemyStartDistInputField.Get(), percent);
        }
        const float x = e->gameObject().transform().LocalScale().x;
        Fill(m_startSizeInputField.Get(), x);
        Fill(m_endSizeInputField.Get(), x);
    } else {
        if (Dropdown* d = m_enemySelectedPathDropdown.Get()) d->SetValueWithoutNotify(e->GetSelectedPath());
        Fill(m_startSizeInputField.Get(), e->GetInitialSize());
        Fill(m_endSizeInputField.Get(), e->GetTargetSize());
        Fill(m_scaleSpeedInputField.Get(), e->GetScaleSpeed());
        const float length = path ? path->Length() : 0.f;
        // The enemy stores a distance while the field shows a percentage, the reverse of
        // SetEnemyStartDist: 15 on a path of length 60 shows as 25. Without a path, or with one of
        // zero length, it shows 0 instead of dividing by zero.
        Fill(m_enemyStartDistInputField.Get(), length > 0.f ? e->GetStartDist() * 100.f / length : 0.f);
        Fill(m_pulseDelayInputField.Get(), e->GetPulseDelay());
        Fill(m_pulseDurationInputField.Get(), e->GetPulseDuration());
        Fill(m_pulseSpeedInputField.Get(), e->GetPulseSpeed());
    }
    InitEndOfPathDropdown();
}

void EnemyUIItemController::SwitchEnemy() {
    Dropdown* d = m_enemyTypeDropdown.Get();
    EnemiesManager* em = GameStateManager::EnemiesManager();
    // Option 0, the first ENEMY_TYPE, is not a switch and leaves the enemy as it is.
    if (!d || d->Value() == 0 || !em) return;
    if (const Enemy* record = em->GetEnemy(d->Value())) SwitchEnemyType(*record);
}

void EnemyUIItemController::SwitchEnemyType(const Enemy& _enemy) {
    EnemyController* e = m_enemyController.Get();
    if (!e) return;
    e->SetEnemy(_enemy);
    // Looks are matched by the type's name. If none matches, the enemy keeps its present sprite;
    // if several match, the last one in the list stays.
    if (EnemiesManager* em = GameStateManager::EnemiesManager())
        for (const EnemyLook& look : em->m_enemyLooks)
            if (look.m_enemyType == EnemyTypeName(_enemy.m_enemyType))
                if (SpriteRenderer* sr = e->m_spriteRenderer.Get()) sr->sprite = look.m_sprite;
    e->gameObject().SetName(_enemy.m_enemyTemplate.name + "(Clone)");
}

void EnemyUIItemController::SetEnemyPath() {
    EnemyController* e = m_enemyController.Get();
    NodeController* n = m_nodeController.Get();
    Dropdown* d = m_enemySelectedPathDropdown.Get();
    if (!e || !n || !d) return;
    // The index goes along with the path because the panel later reads it back through
    // GetSelectedPath. An index without a path leaves the enemy on its old one.
    if (PathCreator* p = n->GetPath(d->Value())) e->SetEnemyPath(p, d->Value());
    Replay(false);
}

void EnemyUIItemController::SetEnemySpeed() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (!e || !ReadNumber(m_enemySpeedInputField.Get(), "m_speed", v)) return;
    e->SetSpeed(v);
    // InitEnemyInfos fills the speed field from the default speed, so changing only the current
    // speed would bring the old number back when the panel is refilled.
    e->SetDefaultSpeed(v);
    Replay(false);
}

void EnemyUIItemController::SetEnemyStartDist() {
    EnemyController* e = m_enemyController.Get();
    if (!e) return;
    InputField* f = m_enemyStartDistInputField.Get();
    float v = 0.f;
    if (!ReadNumber(f, "m_startDistance", v)) return;
    // ReadNumber has already refused negative numbers through the m_startDistance range, but that
    // range is for distances and reaches past 100, so the upper limit for a percentage is checked
    // here. An accepted 25 on a path of length 60 becomes a distance of 15.
    if (v > 100.f) {
        f->MarkInvalid("a start point is 0 to 100 percent of the path");
        return;
    }
    if (PathCreator* p = e->GetEnemyPath()) e->SetStartDistance(p->Length() * v / 100.f);
    Replay(false);
}

void EnemyUIItemController::SetEndOfPathInstruction() {
    EnemyController* e = m_enemyController.Get();
    Dropdown* d = m_endOfPathInstructionsDropdown.Get();
    if (!e || !d) return;
    e->SetEndOfPathInstruction(d->Value());
    Replay(false);
}

// Serves both size fields and applies them as a pair: if either is empty or refused, neither size
// changes. The start size is read first, and when it fails the end size is not looked at.
void EnemyUIItemController::SetSize() {
    EnemyController* e = m_enemyController.Get();
    float start = 0.f, end = 0.f;
    if (!e || !ReadNumber(m_startSizeInputField.Get(), "m_initialSize", start) ||
        !ReadNumber(m_endSizeInputField.Get(), "m_endSize", end))
        return;
    e->SetInitialScale(start);
    e->SetTargetScale(end);
    Replay(false);
}

// Unlike the other number setters, this one does not replay the node, so the new rotation speed
// applies while the enemies carry on from where they are.
void EnemyUIItemController::SetRotation() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (e && ReadNumber(m_rotationInputField.Get(), "m_rotationSpeed", v)) e->SetRotationSpeed(v);
}

void EnemyUIItemController::SetScaleSpeed() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (!e || !ReadNumber(m_scaleSpeedInputField.Get(), "m_scalingSpeed", v)) return;
    e->SetScaleSpeed(v);
    Replay(false);
}

// This and the two pulse setters below replay with true, which runs the node's
// InitEnemiesPulseSpeed instead of InitEnemiesStartDist.
void EnemyUIItemController::SetPulseSpeed() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (!e || !ReadNumber(m_pulseSpeedInputField.Get(), "m_pulseSpeed", v)) return;
    e->SetPulseSpeed(v);
    Replay(true);
}

void EnemyUIItemController::SetPulseDelay() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (!e || !ReadNumber(m_pulseDelayInputField.Get(), "m_pulseDelay", v)) return;
    e->SetPulseDelay(v);
    Replay(true);
}

void EnemyUIItemController::SetPulseDuration() {
    EnemyController* e = m_enemyController.Get();
    float v = 0.f;
    if (!e || !ReadNumber(m_pulseDurationInputField.Get(), "m_pulseDuration", v)) return;
    e->SetPulseDuration(v);
    Replay(true);
}

void EnemyUIItemController::RemoveEnemy() {
    Engine& engine = gameObject().GetEngine();
    if (EnemyController* e = m_enemyController.Get()) {
        // Gone from the node at once, so a save in the same frame leaves it out.
        e->gameObject().SetActive(false);
        e->gameObject().transform().SetParent(nullptr);
        engine.Destroy(&e->gameObject());
    }
    // Outside the block above, so the panel goes away even when its enemy no longer exists.
    gameObject().SetActive(false);
    engine.Destroy(&gameObject());
}

void EnemyUIItemController::OnHoverUI() {
    EnemyController* e = m_enemyController.Get();
    NodeController* n = m_nodeController.Get();
    if (!e || !n) return;
    const Color c = e->GetEnemyColor();
    // Goes on only while the enemy's colour is exactly opaque white, compared without tolerance.
    // Any other colour leaves the whole node as it is.
    if (!(c.r == 1.f && c.g == 1.f && c.b == 1.f && c.a == 1.f)) return;
    // The node-wide colour call has to come first; after the highlight it could paint over it.
    n->InitEnemiesColor();
    e->SetSpriteColor(m_selectedEnemyColor);
}

void EnemyUIItemController::BindControls() {
    auto onEnd = [this](InputField* f, void (EnemyUIItemController::*setter)()) {
        if (!f) return;
        // The listener keeps a Ref instead of using this directly, so an event that arrives after
        // the panel is gone finds nothing and does nothing. The event's text is ignored because
        // the setter reads the field itself.
        Ref<EnemyUIItemController> self(this);
        f->onEndEdit.AddListener(*this, [self, setter](const std::string&) {
            if (EnemyUIItemController* c = self.Get()) (c->*setter)();
        });
    };
    auto onPick = [this](Dropdown* d, void (EnemyUIItemController::*setter)()) {
        if (!d) return;
        Ref<EnemyUIItemController> self(this);
        d->onValueChanged.AddListener(*this, [self, setter](const int&) {
            if (EnemyUIItemController* c = self.Get()) (c->*setter)();
        });
    };
    onEnd(m_enemySpeedInputField.Get(), &EnemyUIItemController::SetEnemySpeed);
    onEnd(m_enemyStartDistInputField.Get(), &EnemyUIItemController::SetEnemyStartDist);
    onEnd(m_rotationInputField.Get(), &EnemyUIItemController::SetRotation);
    onEnd(m_startSizeInputField.Get(), &EnemyUIItemController::SetSize);
    onEnd(m_endSizeInputField.Get(), &EnemyUIItemController::SetSize);
    onEnd(m_scaleSpeedInputField.Get(), &EnemyUIItemController::SetScaleSpeed);
    onEnd(m_pulseDelayInputField.Get(), &EnemyUIItemController::SetPulseDelay);
    onEnd(m_pulseSpeedInputField.Get(), &EnemyUIItemController::SetPulseSpeed);
    onEnd(m_pulseDurationInputField.Get(), &EnemyUIItemController::SetPulseDuration);
    onPick(m_enemyTypeDropdown.Get(), &EnemyUIItemController::SwitchEnemy);
    onPick(m_enemySelectedPathDropdown.Get(), &EnemyUIItemController::SetEnemyPath);
    onPick(m_endOfPathInstructionsDropdown.Get(), &EnemyUIItemController::SetEndOfPathInstruction);
}

}  // namespace gecko
