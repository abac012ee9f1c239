#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace gecko {

class Dropdown;
class EnemyController;
class InputField;
class NodeController;
struct Enemy;

// One enemy's property panel in the level editor. Every edit shows at once: the node's
// enemies go back to their start distances (and restart their pulses after a pulse edit),
// so the designer sees the edited pattern from its beginning. A field whose text is not a
// number, or a number outside what the game accepts, is marked invalid with the reason and
// changes nothing.
class EnemyUIItemController : public Cloneable<EnemyUIItemController> {
public:
    Ref<Dropdown> m_enemyTypeDropdown;
    Ref<InputField> m_enemySpeedInputField;
    Ref<InputField> m_enemyStartDistInputField;
    Ref<Dropdown> m_enemySelectedPathDropdown;
    Ref<Dropdown> m_endOfPathInstructionsDropdown;
    Ref<InputField> m_rotationInputField;
    Ref<InputField> m_startSizeInputField;
    Ref<InputField> m_endSizeInputField;
    Ref<InputField> m_scaleSpeedInputField;
    Ref<InputField> m_pulseDelayInputField;
    Ref<InputField> m_pulseSpeedInputField;
    Ref<InputField> m_pulseDurationInputField;
    Ref<NodeController> m_nodeController;
    Ref<EnemyController> m_enemyController;
    Color m_selectedEnemyColor{1.f, 0.85f, 0.2f, 1.f};

    void SetEnemyController(EnemyController* _enemy) { m_enemyController = _enemy; }
    void SetNodeController(NodeController* _node) { m_nodeController = _node; }
    EnemyController* GetEnemyController() const { return m_enemyController.Get(); }

    void InitEnemyInfos(bool _isInit);
    void InitEnemyTypeDropdown();
    void InitEndOfPathDropdown();
    void InitPathsDropdown(int _numberOfPaths);
    void SwitchEnemy();
    void SwitchEnemyType(const Enemy& _enemy);
    void SetEnemyPath();
    void SetEnemySpeed();
    void SetEnemyStartDist();
    void SetEndOfPathInstruction();
    void SetSize();
    void SetRotation();
    void SetScaleSpeed();
    void SetPulseSpeed();
    void SetPulseDelay();
    void SetPulseDuration();
    void RemoveEnemy();
    void OnHoverUI();
    void SetSelectedColor(Color _color) { m_selectedEnemyColor = _color; }

    // Hooks every control's end of edit (and dropdown change) to its setter.
    void BindControls();

    const char* TypeName() const override { return "EnemyUIItemController"; }

private:
    // The field's number when it has one the field is allowed: empty text gives nothing
    // silently; bad text marks the field invalid. _field names the record field for the range.
    bool ReadNumber(InputField* _input, const char* _field, float& _out, float _scale = 1.f);
    void Replay(bool _pulses);
    int PanelPosition() const;
};

}  // namespace gecko
