/*
 * Builds a screen for editing one node template at a time, runs it, and reports its state as JSON.
 * BuildEditorScene wires camera, stage, level and panels to a LevelEditorController and only then
 * opens a template. Open reads the file, and Spawn makes the live node with one panel per enemy.
 * Edits live on the spawned enemies until Save gathers them through Edited into a copy of the file
 * record. m_sources, the panels and the tabs share one order, so adding or removing an enemy must
 * update them together.
 */
#include "app/scenes/EditorScene.h"

#include <algorithm>
#include <filesystem>

#include "app/scenes/SceneBuilders.h"
#include "editor/CameraFollowEditor.h"
#include "editor/EnemyUIItemController.h"
#include "editor/NodeTemplateFile.h"
#include "foundation/GameStateManager.h"
#include "hazards/EnemiesManager.h"
#include "hazards/EnemyController.h"
#include "platform/core/EngineFinders.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "story/LevelController.h"
#include "story/LevelsManager.h"
#include "story/NodeController.h"
#include "story/StageController.h"
#include "world/EnvironmentArtManager.h"

namespace gecko {

namespace {

// A function-local static, so the name can be set before the scene exists and is still there when
// BuildEditorScene reads it.
std::string& StartTemplate() {
    static std::string name;
    return name;
}

constexpr float kRow = 96.f;       // panel row height, canvas units
constexpr float kPanelTop = 1090.f; // from the top of the screen
const Color kPanelColor{0.12f, 0.16f, 0.13f, 0.92f};
const Color kFieldColor{0.97f, 0.97f, 0.94f, 1.f};
const Color kButtonColor{0.36f, 0.62f, 0.33f, 1.f};

// Places an element by its top-left corner, in canvas units from the top-left of the screen.
GameObject& Element(Engine& e, const std::string& name, Transform& parent, float x, float y, float w, float h) {
    GameObject& o = UISystem::CreateElement(e, name, &parent);
    // Callers count y downward while RectTransform counts it upward, so y = 125 is placed at -125
    // from the top-left anchor.
    o.GetComponent<RectTransform>()->Place({0.f, 1.f}, {0.f, 1.f}, {x, -y}, {w, h});
    return o;
}

// Fills the parent with a label that lets taps through to the button or field it sits in. Rich
// text is off, so markup characters in a text show as they are.
Label& Text(Engine& e, Transform& parent, const std::string& name, const std::string& text, int size, Color color,
            TextAlign align = TextAlign::Left) {
    GameObject& o = UISystem::CreateElement(e, name, &parent);
    o.GetComponent<RectTransform>()->Stretch();
    Label& l = o.AddComponent<Label>();
    l.richText = false;
    l.fontSize = size;
    l.color = color;
    l.alignment = align;
    l.raycastTarget = false;
    l.SetText(text);
    return l;
}

Button& MakeButton(Engine& e, Transform& parent, const std::string& name, const std::string& text, float x, float y, float w,
                   float h) {
    GameObject& o = Element(e, name, parent, x, y, w, h);
    o.AddComponent<Image>().color = kButtonColor;
    Text(e, o.transform(), "Text", text, 38, Color::White(), TextAlign::Center).autoShrink = true;
    return o.AddComponent<Button>();
}

InputField& MakeField(Engine& e, Transform& parent, const std::string& name, float x, float y, float w, float h,
                      Label* message) {
    GameObject& o = Element(e, name, parent, x, y, w, h);
    o.AddComponent<Image>().color = kFieldColor;
    Label& l = Text(e, o.transform(), "Text", "", 36, Color::Black());
    InputField& f = o.AddComponent<InputField>();
    f.textComponent = &l;
    f.contentType = InputContentType::DecimalNumber;
    f.showCaret = true;
    f.messageText = message;
    return f;
}

Dropdown& MakeDropdown(Engine& e, Transform& parent, const std::string& name, float x, float y, float w, float h) {
    GameObject& o = Element(e, name, parent, x, y, w, h);
    o.AddComponent<Image>().color = kFieldColor;
    Label& l = Text(e, o.transform(), "Caption", "", 34, Color::Black());
    Dropdown& d = o.AddComponent<Dropdown>();
    d.captionText = &l;
    return d;
}

// Empties a container at once (the objects go at the end of the frame, out of every walk now).
void DestroyChildren(Engine& e, GameObject& container) {
    // Walks a copy, because SetParent(nullptr) takes the child out of the list being walked.
    // Detaching now also empties the container at once, which BuildPanel relies on to number new
    // panels from 1.
    for (Transform* t : std::vector<Transform*>(container.transform().Children())) {
        t->gameObject().SetActive(false);
        t->SetParent(nullptr);
        e.Destroy(&t->gameObject());
    }
}

nlohmann::ordered_json RectOf(const GameObject& obj, Engine& engine) {
    const PixelRect r = RectTransform::LayoutOf(obj).ToDevice(UISystem::ScreenSize(engine).y);
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

}  // namespace

void SetEditorStartTemplate(const std::string& _name) { StartTemplate() = _name; }

// The editor scene's own behaviour: opens a template, builds its node and panels, and saves,
// reverts, adds enemies, pans and zooms.
class LevelEditorController : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelEditorController";
    Ref<StageController> m_stage;
    Ref<GameObject> m_nodesContainer;
    Ref<GameObject> m_panelsContainer;
    Ref<GameObject> m_tabsContainer;
    Ref<Label> m_status;
    Ref<Label> m_fieldMessage;
    Ref<Dropdown> m_templateDropdown;
    Ref<CameraFollowEditor> m_camera;
    Ref<NodeController> m_node;
    // Sorted by name. A dropdown value is an index into this list, so both must be filled in the
    // same order.
    std::vector<std::string> m_templates;
    // Name without folder or extension. Empty until a template has opened, and Save and Revert do
    // nothing until then.
    std::string m_current;
    NodeTemplateFile m_file;
    std::string m_lastSave = "none";
    // Set when a save found the file changed on disk, and handed to the next save as leave to
    // overwrite. A successful open or save clears it.
    bool m_askOverwrite = false;
    int m_selected = 0;
    // Runs parallel to Panels(): entry i belongs to panel i. Push or erase here whenever a panel
    // comes or goes, or Edited pairs an enemy with another one's record.
    std::vector<int> m_sources;  // per spawned enemy, its record in the file (-1: added here)

    void Open(const std::string& _name);
    void Save();
    void Revert();
    void AddEnemy();
    void Select(int _panel);
    NodeStruct Edited() const;
    std::vector<EnemyUIItemController*> Panels() const;

    void Update() override;
    const char* TypeName() const override { return kTypeName; }

private:
    void Spawn();
    void BuildPanel(EnemyController& _enemy, bool _isNew);
    void RebuildTabs();
    void SetStatus(const std::string& _text) {
        if (Label* l = m_status.Get()) l->SetText(_text);
    }
};

// Collects panels in container order, which is the order of creation, skipping destroyed ones and
// those whose enemy is gone. Callers may therefore use the enemy pointer without a null check.
std::vector<EnemyUIItemController*> LevelEditorController::Panels() const {
    std::vector<EnemyUIItemController*> out;
    if (GameObject* c = m_panelsContainer.Get())
        for (Transform* t : c->transform().Children())
            if (!t->gameObject().IsDestroyed())
                if (auto* p = t->gameObject().GetComponent<EnemyUIItemController>(); p && p->GetEnemyController()) out.push_back(p);
    return out;
}

// Loads a template and replaces the node on screen. When the file cannot be opened this stops at
// the status message, so m_current and the node shown stay as they were.
void LevelEditorController::Open(const std::string& _name) {
    const std::filesystem::path file = Resources::Resolve(std::string(StageController::NODES_PATH) + _name + ".json");
    if (!m_file.Open(file)) {
        SetStatus(m_file.LastError());
        return;
    }
    m_current = _name;
    m_askOverwrite = false;
    if (StageController* s = m_stage.Get()) s->InitNodesList();
    Spawn();
    SetStatus("Opened " + _name);
}

// Rebuilds the live node, m_sources and the panels from m_current and the record in m_file, so
// both must be set first. Edits on the old node that were not saved are lost.
void LevelEditorController::Spawn() {
    Engine& engine = gameObject().GetEngine();
    if (NodeController* old = m_node.Get()) {
        old->gameObject().SetActive(false);
        engine.Destroy(&old->gameObject());
    }
    if (GameObject* panels = m_panelsContainer.Get()) DestroyChildren(engine, *panels);
    m_node.Reset();
    m_sources.clear();
    StageController* stage = m_stage.Get();
    GameObject* obj = stage ? stage->SpawnNode(m_current, nullptr) : nullptr;
    if (!obj) {
        SetStatus("Cannot show " + m_current);
        return;
    }
    float height = 0.f;
    if (EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager()) height = a->GetPlayerPositionOnLayer().y;
    obj->transform().SetPosition({0.f, height, 0.f});
    NodeController* node = obj->GetComponent<NodeController>();
    m_node = node;
    obj->AddComponent<NodeTracker>().SetNodeIndex(node->GetNodeIndex());
    // Enemies the game could not make (unknown kinds) are not spawned: match the others to their records.
    const std::vector<EnemyInfo>& records = m_file.Record().m_enemies;
    EnemiesManager* em = GameStateManager::EnemiesManager();
    size_t next = 0;
    // Both lists are walked forward together. Take records FIRE, an unknown kind, FIRE, with a
    // template for FIRE: two enemies exist, the first takes record 0, the second skips record 1
    // and takes record 2, so m_sources becomes {0, 2}. The post-increment keeps a record from
    // being used twice, and an enemy past the last record gets -1.
    for (EnemyController* e : node->GetEnemies()) {
        // The checks stand in this order because each later one depends on the earlier: a known
        // name, a manager, a row for the kind, and a template in that row.
        while (next < records.size() &&
               !(IsEnemyTypeName(records[next].m_enemyType) && em && em->GetEnemy(ParseEnemyType(records[next].m_enemyType)) &&
                 em->GetEnemy(ParseEnemyType(records[next].m_enemyType))->m_enemyTemplate))
            ++next;
        m_sources.push_back(next < records.size() ? static_cast<int>(next++) : -1);
        BuildPanel(*e, false);
    }
    m_selected = 0;
    RebuildTabs();
}

// Makes the panel for one live enemy, fills its controls and binds them. The caller adds the
// matching entry to m_sources and calls RebuildTabs afterwards, since panels are stacked at the
// same place and only RebuildTabs hides all but one.
void LevelEditorController::BuildPanel(EnemyController& _enemy, bool _isNew) {
    Engine& e = gameObject().GetEngine();
    GameObject* container = m_panelsContainer.Get();
    if (!container) return;
    const int index = static_cast<int>(container->transform().Children().size());
    GameObject& panel = Element(e, "Enemy Panel " + std::to_string(index + 1), container->transform(), 0.f, 0.f, 1080.f, 7 * kRow + 20.f);
    panel.AddComponent<Image>().color = kPanelColor;
    Label* message = m_fieldMessage.Get();
    auto& c = panel.AddComponent<EnemyUIItemController>();
    struct Slot {
        const char* label;
        int column, row;
    };
    // Two columns, at x = 20 and 550. A control starts 240 further on and is 260 wide, so in the
    // right column it covers 790 to 1050 of 1080.
    auto at = [](int column) { return column == 0 ? 20.f : 550.f; };
    auto caption = [&](const char* text, int column, int row) {
        GameObject& o = Element(e, std::string(text) + " Label", panel.transform(), at(column), 10.f + kRow * row, 230.f, kRow - 16.f);
        Text(e, o.transform(), "Text", text, 32, Color::White());
    };
    auto field = [&](const char* text, int column, int row) -> InputField* {
        caption(text, column, row);
        return &MakeField(e, panel.transform(), text, at(column) + 240.f, 10.f + kRow * row, 260.f, kRow - 16.f, message);
    };
    auto dropdown = [&](const char* text, int column, int row) -> Dropdown* {
        caption(text, column, row);
        return &MakeDropdown(e, panel.transform(), text, at(column) + 240.f, 10.f + kRow * row, 260.f, kRow - 16.f);
    };
    c.m_enemyTypeDropdown = dropdown("Type", 0, 0);
    c.m_enemySelectedPathDropdown = dropdown("Path", 1, 0);
    c.m_enemySpeedInputField = field("Speed", 0, 1);
    c.m_enemyStartDistInputField = field("Start %", 1, 1);
    c.m_endOfPathInstructionsDropdown = dropdown("End of path", 0, 2);
    c.m_rotationInputField = field("Rotation", 1, 2);
    c.m_startSizeInputField = field("Start size", 0, 3);
    c.m_endSizeInputField = field("End size", 1, 3);
    c.m_scaleSpeedInputField = field("Scale speed", 0, 4);
    c.m_pulseSpeedInputField = field("Pulse speed", 1, 4);
    c.m_pulseDelayInputField = field("Pulse delay", 0, 5);
    c.m_pulseDurationInputField = field("Pulse length", 1, 5);
    Button& remove = MakeButton(e, panel.transform(), "Remove enemy", "Remove enemy", 20.f, 10.f + kRow * 6, 400.f, kRow - 16.f);
    c.SetNodeController(m_node.Get());
    c.SetEnemyController(&_enemy);
    NodeController* node = m_node.Get();
    const int paths = node && node->GetPathsContainer() ? static_cast<int>(node->GetPathsContainer()->transform().Children().size()) : 0;
    // The path list keeps the chosen option when it is rebuilt, so it needs the options first.
    if (Dropdown* d = c.m_enemySelectedPathDropdown.Get()) {
        // Options read from 1 while the enemy's path counts from 0, so path 0 shows as 1.
        for (int i = 1; i <= paths; ++i) d->AddOptions({std::to_string(i)});
        // Set without notification, as the value comes from the enemy and is not an edit.
        d->SetValueWithoutNotify(_enemy.GetSelectedPath());
    }
    c.InitPathsDropdown(paths);
    c.InitEnemyInfos(_isNew);
    c.BindControls();
    // The click handler holds Refs, not pointers, so a click after the editor or the panel has
    // been destroyed does nothing.
    Ref<LevelEditorController> self(this);
    Ref<EnemyUIItemController> panelRef(&c);
    remove.onClick.AddListener(c, [self, panelRef] {
        LevelEditorController* ed = self.Get();
        EnemyUIItemController* p = panelRef.Get();
        if (!ed || !p) return;
        // The position is looked up before RemoveEnemy, while the panel is still listed, and the
        // same position is erased from m_sources. With m_sources {0, 2, -1}, removing the second
        // panel leaves {0, -1}.
        const std::vector<EnemyUIItemController*> panels = ed->Panels();
        auto it = std::find(panels.begin(), panels.end(), p);
        if (it != panels.end()) ed->m_sources.erase(ed->m_sources.begin() + (it - panels.begin()));
        p->RemoveEnemy();
        ed->m_selected = 0;
        ed->RebuildTabs();
    });
}

// Makes a tab per panel and shows only the selected panel. Call it after a change to the panels or
// to m_selected.
void LevelEditorController::RebuildTabs() {
    Engine& e = gameObject().GetEngine();
    GameObject* tabs = m_tabsContainer.Get();
    if (!tabs) return;
    // This may run inside the click of one of these very tabs. That button outlives its handler
    // because destruction waits for the end of the frame.
    DestroyChildren(e, *tabs);
    const std::vector<EnemyUIItemController*> panels = Panels();
    // The inner max keeps the upper bound from dropping to -1 when there are no panels, since
    // std::clamp needs a lower bound no greater than the upper. A selection of 3 with two panels
    // left becomes 1.
    m_selected = std::clamp(m_selected, 0, std::max(0, static_cast<int>(panels.size()) - 1));
    for (size_t i = 0; i < panels.size(); ++i) {
        Button& b = MakeButton(e, tabs->transform(), "Enemy " + std::to_string(i + 1), "Enemy " + std::to_string(i + 1),
                               20.f + 175.f * static_cast<float>(i), 0.f, 165.f, 80.f);
        if (static_cast<int>(i) != m_selected) b.gameObject().GetComponent<Image>()->color = Color{0.25f, 0.35f, 0.25f, 1.f};
        Ref<LevelEditorController> self(this);
        const int index = static_cast<int>(i);
        b.onClick.AddListener(*this, [self, index] {
            if (LevelEditorController* ed = self.Get()) ed->Select(index);
        });
    }
    for (size_t i = 0; i < panels.size(); ++i) panels[i]->gameObject().SetActive(static_cast<int>(i) == m_selected);
    if (!panels.empty()) panels[static_cast<size_t>(m_selected)]->OnHoverUI();
}

// Colours are reset first, because RebuildTabs calls OnHoverUI on the newly selected panel and a
// later reset could undo what that shows.
void LevelEditorController::Select(int _panel) {
    if (NodeController* n = m_node.Get()) n->InitEnemiesColor();
    m_selected = _panel;
    RebuildTabs();
}

// Adds an enemy of kind FIRE on path 0 to the live node; the file is untouched until Save. Nothing
// happens when the node, the manager, the enemies container or the FIRE template is absent.
void LevelEditorController::AddEnemy() {
    NodeController* node = m_node.Get();
    EnemiesManager* em = GameStateManager::EnemiesManager();
    if (!node || !em || !node->GetEnemiesContainer()) return;
    const Enemy* row = em->GetEnemy(ENEMY_TYPE::FIRE);
    if (!row || !row->m_enemyTemplate) return;
    GameObject* obj = gameObject().GetEngine().Instantiate(row->m_enemyTemplate, &node->GetEnemiesContainer()->transform());
    EnemyController* ec = obj ? obj->GetComponent<EnemyController>() : nullptr;
    if (!ec) return;
    EnemyInfo info;
    info.m_enemyType = "FIRE";
    ec->SetNodeController(node);
    ec->SetEnemy(*row);
    ec->SetEnemyInfo(info, node->GetPath(0), 0);
    // -1 marks an enemy with no record in the file. It goes at the end, as the new panel does.
    m_sources.push_back(-1);
    BuildPanel(*ec, true);
    node->InitEnemiesPulseSpeed();
    m_selected = static_cast<int>(Panels().size()) - 1;
    RebuildTabs();
}

// Builds the record to save without changing m_file or the live node. It begins as a copy of the
// opened record, so values that no panel edits are carried through.
NodeStruct LevelEditorController::Edited() const {
    NodeStruct out = m_file.Record();
    // A copy, not a reference, because the next line empties the list it is taken from.
    const std::vector<EnemyInfo> records = out.m_enemies;
    out.m_enemies.clear();
    const std::vector<EnemyUIItemController*> panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        const EnemyController* e = panels[i]->GetEnemyController();
        // An enemy from the file starts from its own record, an added one from a default
        // EnemyInfo. With m_sources {2, -1}, panel 0 starts from record 2 and panel 1 from the
        // defaults.
        const int source = i < m_sources.size() ? m_sources[i] : -1;
        EnemyInfo info = source >= 0 && static_cast<size_t>(source) < records.size() ? records[static_cast<size_t>(source)] : EnemyInfo{};
        // A kind that did not change keeps the name as written.
        if (ParseEnemyType(info.m_enemyType) != e->GetEnemy().m_enemyType) info.m_enemyType = EnemyTypeName(e->GetEnemy().m_enemyType);
        // Only added enemies are given an index, their place among the panels; those from the file
        // keep the one in their record.
        if (source < 0) info.m_enemyIndex = static_cast<int>(i);
        info.m_selectedPath = e->GetSelectedPath();
        info.m_speed = e->GetDefaultSpeed();
        info.m_startDistance = e->GetStartDist();
        const bool reverse = e->GetEndOfPathInstruction() == EndOfPath::Reverse;
        // Compared by meaning, so the file's own wording stays when the choice is unchanged, and
        // only a real switch writes a new name.
        if (reverse != (ParseEndOfPathInstruction(info.m_endPathInstruction) == END_OF_PATH_INSTRUCTION::Reverse))
            info.m_endPathInstruction = reverse ? "Reverse" : "Loop";
        info.m_rotationSpeed = e->GetRotationSpeed();
        info.m_initialSize = e->GetInitialSize();
        info.m_endSize = e->GetTargetSize();
        info.m_scalingSpeed = e->GetScaleSpeed();
        info.m_pulseSpeed = e->GetPulseSpeed();
        info.m_pulseDelay = e->GetPulseDelay();
        info.m_pulseDuration = e->GetPulseDuration();
        out.m_enemies.push_back(std::move(info));
    }
    return out;
}

// Writes the edited record and turns the result into m_lastSave and the status line. Invalid and
// WriteFailed leave m_askOverwrite alone, so leave to overwrite, once given, still holds for the
// next try.
void LevelEditorController::Save() {
    if (m_current.empty()) return;
    // A field being typed in counts: end its edit first.
    if (InputField* f = InputField::Focused(gameObject().GetEngine())) f->DeactivateInputField();
    const NodeTemplateFile::SaveResult r = m_file.Save(Edited(), m_askOverwrite);
    switch (r) {
        case NodeTemplateFile::SaveResult::Saved:
            m_lastSave = "saved";
            m_askOverwrite = false;
            SetStatus("Saved " + m_file.File().filename().string());
            break;
        case NodeTemplateFile::SaveResult::ChangedOnDisk:
            m_lastSave = "changed on disk";
            m_askOverwrite = true;
            SetStatus(m_file.File().filename().string() + " changed on disk since it was opened. Save again to overwrite it, or Revert.");
            break;
        case NodeTemplateFile::SaveResult::Invalid:
            m_lastSave = "invalid";
            SetStatus("Not saved: " + m_file.LastError());
            break;
        case NodeTemplateFile::SaveResult::WriteFailed:
            m_lastSave = "write failed";
            SetStatus(m_file.LastError());
            break;
    }
}

// Goes through Open, so when the file can be read the node and panels are rebuilt from disk and
// edits made since the last save are dropped.
void LevelEditorController::Revert() {
    if (m_current.empty()) return;
    Open(m_current);
    m_lastSave = "reverted";
    SetStatus("Reverted " + m_current);
}

void LevelEditorController::Update() {
    if (InputField::Focused(gameObject().GetEngine())) return;  // the arrows move the caret then
    if (Input::GetKeyDown(KeyCode::Up)) CameraFollowEditor::m_inputZ = 1.f;
    if (Input::GetKeyDown(KeyCode::Down)) CameraFollowEditor::m_inputZ = -1.f;
    if (Input::GetKeyDown(KeyCode::Right)) CameraFollowEditor::m_inputX = 1.f;
    if (Input::GetKeyDown(KeyCode::Left)) CameraFollowEditor::m_inputX = -1.f;
    // Wheel steps are added up, so a step the camera has not taken yet is not overwritten by the
    // next.
    if (const float wheel = Input::MouseScrollDelta(); wheel != 0.f)
        if (CameraFollowEditor* c = m_camera.Get()) c->m_zoomInput += wheel;
}

// Creates the scene in order of need: camera, stage and level, then the interface, then the first
// Open. Open uses the stage, the status label and the containers through the editor's fields, so
// it comes last.
void BuildEditorScene(Engine& engine) {
    AddStartupObject(engine);
    // These inputs are static and outlast a scene, so a value left from an earlier editor would
    // carry over to the new camera.
    CameraFollowEditor::m_inputX = CameraFollowEditor::m_inputZ = 0.f;
    CameraFollowEditor::m_resetCamPos = false;

    float height = 0.f;
    if (EnvironmentArtManager* a = GameStateManager::EnvironmentArtManager()) height = a->GetPlayerPositionOnLayer().y;
    GameObject& camObj = engine.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetEulerAngles({90.f, 0.f, 0.f});
    // The node shows in the upper half, above the panels.
    camObj.transform().SetPosition({0.f, height, -1.3f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 3.6f;
    // The camera sits at the node's own height, so a negative near plane keeps things above that
    // height in view; an orthographic camera allows this.
    cam.nearClipPlane = -60.f;
    cam.farClipPlane = 200.f;
    auto& editorCam = camObj.AddComponent<CameraFollowEditor>();
    editorCam.m_mainCamera = &cam;
    editorCam.m_initialCameraPosition = camObj.transform().Position();
    editorCam.InitPos();
    editorCam.m_minCameraYPos = height - 100.f;  // the camera only glides over the plane here

    GameObject& nodes = engine.CreateObject("Nodes Container");
    GameObject& stageObj = engine.CreateObject("Stage Controller");
    auto& stage = stageObj.AddComponent<StageController>();
    stage.m_nodesContainer = &nodes;
    // It only spawns the edited node: no stage is loaded here.
    stage.SetEnabled(false);
    GameObject& levelObj = engine.CreateObject("Level Controller");
    auto& level = levelObj.AddComponent<LevelController>();
    level.m_isLevelEditor = true;
    level.m_nodesContainer = &nodes;
    level.m_stageController = &stage;

    EventSystem::Ensure(engine);
    GameObject& canvas = UISystem::CreateCanvas(engine, "Editor Canvas", 10);
    GameObject& top = Element(engine, "Top Bar", canvas.transform(), 0.f, 0.f, 1080.f, 230.f);
    top.AddComponent<Image>().color = kPanelColor;
    GameObject& editorObj = engine.CreateObject("Level Editor");
    auto& ed = editorObj.AddComponent<LevelEditorController>();
    // The designers' size table of every template, once per opening of the editor.
    editorObj.AddComponent<NodeSizeEditorController>().LogNodesSizeInfo();
    ed.m_stage = &stage;
    ed.m_nodesContainer = &nodes;
    ed.m_camera = &editorCam;
    Dropdown& templates = MakeDropdown(engine, top.transform(), "Template", 20.f, 20.f, 520.f, 90.f);
    templates.itemHeight = 46.f;
    ed.m_templateDropdown = &templates;
    Button& save = MakeButton(engine, top.transform(), "Save", "Save", 560.f, 20.f, 160.f, 90.f);
    Button& revert = MakeButton(engine, top.transform(), "Revert", "Revert", 735.f, 20.f, 160.f, 90.f);
    Button& add = MakeButton(engine, top.transform(), "Add enemy", "+ Enemy", 910.f, 20.f, 150.f, 90.f);
    GameObject& statusObj = Element(engine, "Status", top.transform(), 20.f, 125.f, 1040.f, 44.f);
    ed.m_status = &Text(engine, statusObj.transform(), "Text", "", 30, Color::White());
    GameObject& messageObj = Element(engine, "Field Message", top.transform(), 20.f, 175.f, 1040.f, 44.f);
    ed.m_fieldMessage = &Text(engine, messageObj.transform(), "Text", "", 30, Color{1.f, 0.55f, 0.5f, 1.f});
    GameObject& tabs = Element(engine, "Enemy Tabs", canvas.transform(), 0.f, kPanelTop - 90.f, 1080.f, 80.f);
    ed.m_tabsContainer = &tabs;
    // The space left is 1920 - 1090 = 830 units, and a panel needs 7 * 96 + 20 = 692.
    GameObject& panels = Element(engine, "Enemy Panels", canvas.transform(), 0.f, kPanelTop, 1080.f, 1920.f - kPanelTop);
    ed.m_panelsContainer = &panels;

    for (const std::filesystem::path& f : Resources::ListFiles(StageController::NODES_PATH, ".json"))
        ed.m_templates.push_back(f.stem().string());
    // Sorted before AddOptions, so dropdown values match the indexes and the order does not depend
    // on how the folder is listed.
    std::sort(ed.m_templates.begin(), ed.m_templates.end());
    templates.AddOptions(ed.m_templates);
    Ref<LevelEditorController> self(&ed);
    templates.onValueChanged.AddListener(ed, [self](const int& v) {
        LevelEditorController* c = self.Get();
        if (c && v >= 0 && static_cast<size_t>(v) < c->m_templates.size()) c->Open(c->m_templates[static_cast<size_t>(v)]);
    });
    save.onClick.AddListener(ed, [self] {
        if (LevelEditorController* c = self.Get()) c->Save();
    });
    revert.onClick.AddListener(ed, [self] {
        if (LevelEditorController* c = self.Get()) c->Revert();
    });
    add.onClick.AddListener(ed, [self] {
        if (LevelEditorController* c = self.Get()) c->AddEnemy();
    });
    // Leaves before front() and the first Open, which need at least one template.
    if (ed.m_templates.empty()) {
        Log::Error("Editor: no node templates in " + StageController::NodesFolder());
        return;
    }
    auto it = std::find(ed.m_templates.begin(), ed.m_templates.end(), StartTemplate());
    if (!StartTemplate().empty() && it == ed.m_templates.end())
        Log::Error("Editor: no node template '" + StartTemplate() + "' in " + StageController::NodesFolder() + "; opening " +
                   ed.m_templates.front());
    // Falls back to the first template when the wanted name is not in the list. With templates a,
    // b and c and b wanted, this is 1.
    const size_t first = it == ed.m_templates.end() ? 0 : static_cast<size_t>(it - ed.m_templates.begin());
    // Set without notification, since the listener above would open the template and the next line
    // would open it a second time.
    templates.SetValueWithoutNotify(static_cast<int>(first));
    ed.Open(ed.m_templates[first]);
}

// Reports what the editor holds and shows, reading live objects and changing none. Without an
// editor the result is JSON null. Keys keep the order in which they are written here.
nlohmann::ordered_json DescribeEditor(Engine& engine) {
    auto* ed = engine.FindObjectOfType<LevelEditorController>();
    if (!ed) return nullptr;
    nlohmann::ordered_json o;
    o["template"] = ed->m_current;
    o["file"] = ed->m_file.File().string();
    o["lastSave"] = ed->m_lastSave;
    o["status"] = ed->m_status ? ed->m_status->Text() : std::string();
    o["fieldMessage"] = ed->m_fieldMessage ? ed->m_fieldMessage->Text() : std::string();
    LevelController* lc = LevelController::Instance();
    o["isLevelEditor"] = lc && lc->IsLevelEditor();
    nlohmann::ordered_json enemies = nlohmann::ordered_json::array();
    for (EnemyUIItemController* p : ed->Panels()) {
        EnemyController* e = p->GetEnemyController();
        enemies.push_back({{"type", EnemyTypeName(e->GetEnemy().m_enemyType)},
                           {"path", e->GetSelectedPath()},
                           {"speed", e->GetDefaultSpeed()},
                           {"startDistance", e->GetStartDist()},
                           {"distanceTravelled", e->GetDistanceTravelled()},
                           {"endOfPath", e->GetEndOfPathInstruction() == EndOfPath::Reverse ? "Reverse" : "Loop"},
                           {"pulseSpeed", e->GetPulseSpeed()},
                           {"panelShown", p->gameObject().ActiveInHierarchy()}});
    }
    o["enemies"] = enemies;
    if (CameraFollowEditor* c = ed->m_camera.Get()) {
        const Vector3 p = c->transform().Position();
        Camera* cam = c->gameObject().GetComponent<Camera>();
        o["camera"] = {{"x", p.x}, {"z", p.z}, {"size", cam ? cam->orthographicSize : 0.f}};
    }
    // Every control on screen, by panel, with where to tap it.
    nlohmann::ordered_json controls = nlohmann::ordered_json::array();
    for (Selectable* s : engine.FindObjectsOfType<Selectable>()) {
        const GameObject& obj = s->gameObject();
        // RebuildTabs deactivates the other panels, so of the enemy panels only the selected one
        // has its controls listed.
        if (!obj.ActiveInHierarchy()) continue;
        // Stays empty for controls outside an enemy panel, such as the tabs and the top bar. The
        // walk goes on up to the root, so the outermost panel would win.
        std::string owner;
        for (const Transform* t = obj.transform().Parent(); t; t = t->Parent())
            if (t->gameObject().GetComponent<EnemyUIItemController>()) owner = t->gameObject().Name();
        nlohmann::ordered_json c{{"name", obj.Name()}, {"panel", owner}, {"kind", s->TypeName()}};
        if (auto* f = obj.GetComponent<InputField>()) {
            c["text"] = f->Text();
            c["invalid"] = f->IsInvalid();
        }
        if (auto* d = obj.GetComponent<Dropdown>()) c["value"] = d->Value();
        c["rect"] = RectOf(obj, engine);
        controls.push_back(std::move(c));
    }
    o["controls"] = controls;
    return o;
}

}  // namespace gecko
