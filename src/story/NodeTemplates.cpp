/*
 * Builds the object trees for nodes and paths in code. Each maker returns a named template whose
 * build function fills a root object when it is run, and the helpers above the makers add
 * children, sprites and feedback steps. The node's tree has to match what NodeController expects
 * of it: every reference is set here, and several parts start inactive because the controller
 * treats activation as showing them.
 */
#include "story/NodeTemplates.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/path/PathCreator.h"
#include "platform/render/scene/Renderer.h"
#include "story/NodeController.h"
#include "story/PathController.h"
#include "world/TextLabel.h"

namespace gecko {
namespace {

// Forwards the node sprite's visibility to its node.
class NodeSpriteVisibility : public Cloneable<NodeSpriteVisibility> {
public:
    // A Ref, so a callback arriving after the node is gone does nothing.
    Ref<NodeController> m_owner;
    void OnBecameVisible() override {
        if (NodeController* n = m_owner.Get()) n->OnBecameVisible();
    }
    void OnBecameInvisible() override {
        if (NodeController* n = m_owner.Get()) n->OnBecameInvisible();
    }
    const char* TypeName() const override { return "NodeSpriteVisibility"; }
};

}  // namespace

namespace {

GameObject& Child(GameObject& parent, const std::string& name, bool active = true) {
    GameObject& c = Engine::Current().CreateObject(name, &parent.transform());
    // Set right after creation, so parts meant to start hidden are already off while the builder
    // adds their components.
    c.SetActive(active);
    return c;
}

TextLabel& LabelChild(GameObject& parent, const std::string& name) {
    return Child(parent, name).AddComponent<TextLabel>();
}

// A fade step's setter for a sprite's alpha; harmless once the sprite is gone.
std::function<void(float)> AlphaOf(SpriteRenderer& sprite) {
    // Changes alpha only, so a colour set through SetNodeColor keeps its red, green and blue
    // during a fade.
    return [r = Ref<SpriteRenderer>(&sprite)](float a) {
        if (SpriteRenderer* s = r.Get()) s->color.a = a;
    };
}

// Uniform scale of an object from one size to another.
void AddScale(FeedbackSequence& seq, GameObject& target, float from, float to, float duration) {
    auto& step = seq.AddStep<ScaleStep>();
    step.target = &target;
    step.from = {from, from, from};
    step.to = {to, to, to};
    step.duration = duration;
}

// A sprite's alpha from one value to another.
void AddFade(FeedbackSequence& seq, SpriteRenderer& sprite, float from, float to, float duration) {
    auto& step = seq.AddStep<FadeStep>();
    step.setAlpha = AlphaOf(sprite);
    step.from = from;
    step.to = to;
    step.duration = duration;
}

// All node sprites share one sorting layer, so the order alone stacks them: landing spot 0,
// outline and ripple 1, level badge 2, star 3.
SpriteRenderer& AddSprite(GameObject& o, const std::string& sprite, float size, int order) {
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = {size, size};
    r.sortingLayerName = "MIDDLEGROUND_LAYER_1";
    r.sortingOrder = order;
    return r;
}

}  // namespace

Template MakeEmptyNodeTemplate() {
    Template t;
    t.name = "EmptyNode";
    // Captures nothing, so the template can be built any number of times, each time on a fresh
    // root.
    t.build = [](GameObject& root) {
        auto& node = root.AddComponent<NodeController>();
        GameObject& sprite = Child(root, "Node");
        SpriteRenderer& spot = AddSprite(sprite, "node_landing_spot", 2.6f, 0);
        // The renderer is on this child and the controller on the root, so visibility has to be
        // passed on or IsNodeVisible would not follow the sprite.
        sprite.AddComponent<NodeSpriteVisibility>().m_owner = &node;
        node.m_node = &sprite;
        node.m_pathsContainer = &Child(root, "Paths");
        node.m_enemiesContainer = &Child(root, "Enemies");
        // Inactive means "no bug": CollectCollectible returns early until ToggleCollectible
        // switches the holder on.
        node.m_collectibleObj = &Child(root, "Collectible", false);
        GameObject& outline = Child(root, "CollectibleOutline", false);
        // At 2.8 against the spot's 2.6, the outline reaches 0.1 past it on each side.
        AddSprite(outline, "node_collectible_outline", 2.8f, 1);
        node.m_collectibleOutline = &outline;
        GameObject& level = Child(root, "LevelNumber", false);
        AddSprite(level, "node_level_badge", 0.8f, 2);
        level.transform().SetLocalPosition({0.f, 0.1f, -1.2f});
        node.m_levelNumberText = &LabelChild(level, "LevelNumberText");
        node.m_levelNumberContainer = &level;
        GameObject& idx = Child(root, "NodeIndex", false);
        // Must stay the first child, because the controller reads the index label from child 0.
        LabelChild(idx, "Label");
        node.m_nodeIndexContainer = &idx;
        GameObject& next = Child(root, "NextNodeIndex", false);
        LabelChild(next, "Label");
        node.m_nextNodeIndexContainer = &next;
        // Hidden until DisplayEndlessModeUI. Its position is also where the score star sets off.
        GameObject& star = Child(root, "EndlessModeUI", false);
        AddSprite(star, "hud_star", 0.6f, 3);
        node.m_endlessModeUI = &star;

        GameObject& ripple = Child(root, "Ripple", false);
        SpriteRenderer& ring = AddSprite(ripple, "fx_ripple_ring", 2.f, 1);
        auto& rippleSeq = ripple.AddComponent<FeedbackSequence>();
        // The ring's size of 2 runs from 1 to 4 units across while it fades out over the same 0.6
        // s.
        AddScale(rippleSeq, ripple, 0.5f, 2.f, 0.6f);
        AddFade(rippleSeq, ring, 1.f, 0.f, 0.6f);
        node.m_rippleEffect = &rippleSeq;

        // Three sequences share this object, so a lookup by type could not tell them apart; the
        // node keeps a reference to each. The object stays active, so they can play without being
        // switched on first.
        GameObject& feedback = Child(root, "Feedback");
        auto& wobble = feedback.AddComponent<FeedbackSequence>();
        // Jumps to 1.15 and settles back to 1, so the sprite ends at its normal size.
        AddScale(wobble, sprite, 1.15f, 1.f, 0.25f);
        node.m_nodeFeedbackPlayer = &wobble;

        // The landing spot dims once the gecko has landed on it.
        auto& fadeOut = feedback.AddComponent<FeedbackSequence>();
        AddFade(fadeOut, spot, 1.f, 0.45f, 0.4f);
        node.m_nodeFadeOutFeedbackPlayer = &fadeOut;

        // A parked node shrinks away and is switched off.
        auto& disable = feedback.AddComponent<FeedbackSequence>();
        AddScale(disable, sprite, 1.f, 0.2f, 0.25f);
        auto& wait = disable.AddStep<WaitStep>();
        // As long as the shrink above. A shorter wait could switch the node off before the shrink
        // has finished.
        wait.duration = 0.25f;
        auto& off = disable.AddStep<ActivateStep>();
        // The root and not just the sprite, so paths, enemies, bug and labels go with it.
        off.target = &root;
        off.active = false;
        node.m_disableNodeFeedbackPlayer = &disable;
    };
    return t;
}

Template MakePathTemplate() {
    Template t;
    t.name = "Path";
    t.build = [](GameObject& root) {
        // Placed on the root itself, because GetPath looks for the PathCreator directly on a child
        // of the paths container.
        root.AddComponent<PathCreator>();
        root.AddComponent<PathController>();
    };
    return t;
}

}  // namespace gecko
