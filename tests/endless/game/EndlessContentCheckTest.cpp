/*
 * Runs the content checker over content folders and looks at the problems it returns. One test
 * takes the content unchanged and expects an empty list; the other breaks one thing per case and
 * expects a problem naming the right file and fault. ContentRoot supplies the folder, with the
 * case's replacements and removals applied, and its path is what CheckEndlessContent reads.
 * Reports searches the returned list, and All turns it into the failure message.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/EndlessContentCheck.h"
#include "endless/game/EndlessTestRun.h"

using namespace gecko;
using namespace gecko::test;

namespace {

// File and text must match within one problem, so a right message against the wrong file does not
// count. Both are substring matches, which lets a case give a bare file name instead of a full
// path.
bool Reports(const std::vector<ContentProblem>& problems, const std::string& file, const std::string& text) {
    for (const ContentProblem& p : problems)
        if (p.file.find(file) != std::string::npos && p.Text().find(text) != std::string::npos) return true;
    return false;
}

std::string All(const std::vector<ContentProblem>& problems) {
    std::string s;
    for (const ContentProblem& p : problems) s += p.Text() + "\n";
    return s;
}

}  // namespace

TEST(EndlessContentCheck, TheShippedEndlessContentIsValid) {
    ContentRoot root;
    std::vector<ContentProblem> problems = CheckEndlessContent(root.Path());
    EXPECT_TRUE(problems.empty()) << All(problems);
}

TEST(EndlessContentCheck, ReportsEachBrokenTableStageAndChunk) {
    const std::string stage1 = "EndlessMode/Stages/EndlessStage1.json";
    const std::string folder = "LevelArts/Endless/ForestFloor/";
    // The files map goes from path to replacement contents, and drop lists files or whole folders
    // to leave out. The last two strings are the expected file and message part.
    struct Case {
        std::string name;
        std::map<std::string, std::string> files;
        std::vector<std::string> drop;
        std::string file, text;
    };
    // Positions in the expected messages count from zero: DRAGON is second in its list, hence
    // /m_enemyTypes/1. The file blamed is not always the one edited: a node list lacking shape 2
    // is reported against the stage that needs it. The Bare.json case drops the chunk folder and
    // adds one layout to it, so that layout is the folder's only one, whereas Loose.json joins the
    // existing layouts.
    const std::vector<Case> cases = {
        {"node list missing", {}, {"EndlessMode/NodeList.json"}, "NodeList.json", "missing"},
        {"node list empty", {{"EndlessMode/NodeList.json", "{\"m_nodes\":[]}"}}, {}, "NodeList.json", "the node list has no nodes"},
        {"node list malformed", {{"EndlessMode/NodeList.json", "{\"m_nodes\": ["}}, {}, "NodeList.json", "NodeList.json"},
        {"unknown template",
         {{"EndlessMode/NodeList.json", "{\"m_nodes\":[{\"m_nodeID\":\"Ghost\",\"m_pathShape\":1,\"m_complexity\":0}]}"}},
         {}, "NodeList.json", "/m_nodes/0/m_nodeID: no node template \"Ghost\" in Enemies"},
        {"complexity missing", {}, {"EndlessMode/Complexity.json"}, "Complexity.json", "missing"},
        {"complexity empty", {{"EndlessMode/Complexity.json", "{\"complexities\":[]}"}}, {}, "Complexity.json",
         "the complexity table has no entries"},
        {"table without a final level",
         {{"EndlessMode/Complexity.json", "{\"complexities\":[{\"m_sets\":[2,3]},{\"m_sets\":[-1]},{\"m_sets\":[-1]},{\"m_sets\":[-1]}]}"}},
         {}, "Complexity.json", "/complexities/0/m_sets: the last complexity must be final"},
        {"complexity without nodes of a shape",
         {{"EndlessMode/NodeList.json", "{\"m_nodes\":[{\"m_nodeID\":\"Orbit_Single\",\"m_pathShape\":1,\"m_complexity\":0}]}"}},
         {}, "EndlessStage1.json", "the node list has no node of complexity 0 and path shape 2"},
        {"chunk folder without layouts", {}, {folder}, "EndlessStage1.json", "holds no chunk layout"},
        {"layout without slots", {{folder + "Bare.json", "{\"m_artInfos\":[],\"m_endLimit\":{\"x\":0,\"y\":10,\"z\":0}}"}}, {folder},
         "Bare.json", "/m_nodes: the chunk has no node slots"},
        {"layout linking nowhere",
         {{folder + "Loose.json",
           "{\"m_nodes\":[{\"m_index\":1,\"m_nextNodes\":[7]},{\"m_index\":2}],\"m_endLimit\":{\"x\":0,\"y\":10,\"z\":0}}"}},
         {}, "Loose.json", "/m_nodes/0/m_nextNodes: slot 7 is not in the chunk"},
        {"folder outside Resources",
         {{stage1, "{\"m_stageType\":0,\"m_stageArtFolder\":{\"path\":\"Assets/Art\"},\"m_difficulties\":[{}]}"}}, {},
         "EndlessStage1.json", "/m_stageArtFolder/path: \"Assets/Art\" is not inside a Resources folder"},
        {"unknown enemy kind",
         {{stage1, "{\"m_stageType\":0,\"m_stageArtFolder\":{\"path\":\"Assets/Resources/LevelArts/Endless/ForestFloor\"},"
                   "\"m_difficulties\":[{}],\"m_enemyTypes\":[\"FIRE\",\"DRAGON\"]}"}},
         {}, "EndlessStage1.json", "/m_enemyTypes/1: unknown enemy kind \"DRAGON\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentRoot root(c.files, c.drop);
        std::vector<ContentProblem> problems = CheckEndlessContent(root.Path());
        // One matching problem is enough, since a single broken file may well cause further
        // problems elsewhere.
        EXPECT_TRUE(Reports(problems, c.file, c.text)) << All(problems);
    }
}
