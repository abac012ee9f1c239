/*
 * Walks the endless mode's part of a content tree and gathers its faults as problems, each with a
 * file, a field and a message, going on after a fault where later checks still make sense. The
 * node list and the complexity table are read first, because the stage configurations are then
 * checked against them, and each stage leads on to the chunk layouts in its art folder. One
 * EndlessCheck carries the root, the problem list and the set of layouts already seen through the
 * whole pass, so root must be set before Run.
 */
#include "app/EndlessContentCheck.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "endless/EndlessChunkContent.h"
#include "endless/EndlessModeStageManager.h"
#include "hazards/HazardData.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"
#include "world/ArtStruct.h"

namespace gecko {

namespace {

namespace fs = std::filesystem;

struct EndlessCheck {
    fs::path root;
    std::vector<ContentProblem> problems;

    // Paths are taken relative to the parent of root, so the root's own folder name stays visible:
    // with root /a/Resources, /a/Resources/EndlessMode/NodeList.json is shown as
    // Resources/EndlessMode/NodeList.json.
    std::string Shown(const fs::path& file) const {
        fs::path shown = file.lexically_relative(root.parent_path());
        // lexically_relative gives an empty path when the two cannot be related, such as one
        // absolute and one relative; the file's path is then shown whole.
        return (shown.empty() ? file : shown).generic_string();
    }
    void Add(const fs::path& file, std::string field, std::string message) {
        problems.push_back({Shown(file), std::move(field), std::move(message)});
    }

    // A file that cannot be opened gives an empty string and no error, which is why Read tests for
    // the file before it calls this.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Reads a record; the reader's own complaints become problems of the file.
    template <class T>
    bool Read(const fs::path& file, T& out) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            Add(file, "(file)", "missing");
            return false;
        }
        // The capture has to be in place before the parse, since what the reader logs meanwhile is
        // the source of the problems collected below.
        LogCapture cap;
        bool ok = ParseRecord(Slurp(file), out, file.generic_string());
        for (ContentProblem& p : LoggedProblems(cap, file.generic_string(), Shown(file))) problems.push_back(std::move(p));
        return ok;
    }

    // Splits at the first ": ", so "/m_nodes/3: bad size" becomes the field /m_nodes/3 with the
    // message "bad size". Text without that separator is filed whole under "(file)".
    void AddPointed(const fs::path& file, const std::string& problem) {
        const size_t colon = problem.find(": ");
        if (colon == std::string::npos) Add(file, "(file)", problem);
        else Add(file, problem.substr(0, colon), problem.substr(colon + 2));
    }

    void Run() {
        const fs::path dir = root / "EndlessMode";
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return;
        const fs::path listFile = dir / "NodeList.json", tableFile = dir / "Complexity.json";
        NodeSelectionList list;
        EndlessModeComplexity table;
        bool haveList = Read(listFile, list);
        bool haveTable = Read(tableFile, table);
        // Both emptiness checks depend on a successful read, so a missing file is not reported a
        // second time as an empty one.
        if (haveList && list.m_nodes.empty()) Add(listFile, "/m_nodes", "the node list has no nodes");
        if (haveTable && table.complexities.empty()) Add(tableFile, "/complexities", "the complexity table has no entries");
        // What the game would replace or refuse at load.
        for (const std::string& p : list.KeepSafeValues()) AddPointed(listFile, p);
        for (const std::string& p : table.Problems()) AddPointed(tableFile, p);

        std::set<std::string> templates;
        // The stem is the template's name: Enemies/Foo.json is matched by the m_nodeID "Foo", with
        // the same upper and lower case.
        for (const fs::path& f : Files(root / "Enemies")) templates.insert(f.stem().string());
        for (size_t i = 0; i < list.m_nodes.size(); ++i) {
            const NodeSelection& n = list.m_nodes[i];
            // Positions count from 0, so a fault in the third node is reported under /m_nodes/2.
            const std::string at = "/m_nodes/" + std::to_string(i);
            if (!templates.count(n.m_nodeID)) Add(listFile, at + "/m_nodeID", "no node template \"" + n.m_nodeID + "\" in Enemies");
            if (n.m_pathShape < 1 || n.m_pathShape > EndlessModeStageManager::NUMBER_OF_SHAPES)
                Add(listFile, at + "/m_pathShape", "shape " + std::to_string(n.m_pathShape) + " is not 1 to 3");
            if (n.m_complexity < 0) Add(listFile, at + "/m_complexity", "a complexity starts at 0");
            if (n.m_size != 1 && n.m_size != 2) Add(listFile, at + "/m_size", "size " + std::to_string(n.m_size) + " is not 1 or 2");
        }
        for (size_t i = 0; i < table.complexities.size(); ++i) {
            const auto& sets = table.complexities[i].m_sets;
            const std::string at = "/complexities/" + std::to_string(i) + "/m_sets";
            // -1 in the last place ends the climb: {5, 8, -1} passes and {5, 8} is reported. The
            // empty test has to come first, because back() on an empty vector is undefined.
            if (sets.empty() || sets.back() != -1)
                Add(tableFile, at, "the last complexity must be final (-1): a run would pass the table's end");
            // Written as c + 1 < size because size - 1 would wrap round for an empty set. The last
            // entry is left out, as it was judged above; {5, -1, 8, -1} is reported at position 1.
            for (size_t c = 0; c + 1 < sets.size(); ++c)
                if (sets[c] < 0) Add(tableFile, at + "/" + std::to_string(c), "only the last complexity can be final");
        }

        std::vector<fs::path> stageFiles = Files(dir / "Stages");
        // An empty folder gives this one problem; the check for the four stage types is skipped
        // then, or it would add four more for the same cause.
        if (stageFiles.empty()) Add(dir / "Stages", "(folder)", "no endless stage configuration");
        std::set<int> types;
        for (const fs::path& f : stageFiles) {
            EndlessStageSO stage;
            // A stage that cannot be read adds no type, so its type is also reported as absent
            // below unless another file supplies it.
            if (!Read(f, stage)) continue;
            types.insert(stage.m_stageType);
            for (const std::string& p : stage.KeepSafeValues()) AddPointed(f, p);
            // The table goes in as null when it could not be read, which skips the row checks
            // instead of blaming every stage for one bad file.
            CheckStage(f, stage, list, haveTable ? &table : nullptr, tableFile);
        }
        // Each story stage unlocks its endless stage.
        if (!stageFiles.empty())
            for (int type = 0; type < 4; ++type)
                if (!types.count(type))
                    Add(dir / "Stages", "(folder)", "no endless stage of stage type " + std::to_string(type) + " (EndlessStage" +
                                                        std::to_string(type + 1) + ".json): its runs would play another stage");
    }

    // Lists the .json files directly in the folder, without descending. A missing folder gives an
    // empty list, so callers need to test only for emptiness.
    std::vector<fs::path> Files(const fs::path& dir) {
        std::vector<fs::path> out;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return out;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") out.push_back(e.path());
        // Directory order is unspecified; sorting keeps the order of the reported problems the
        // same from run to run.
        std::sort(out.begin(), out.end());
        return out;
    }

    void CheckStage(const fs::path& f, const EndlessStageSO& s, const NodeSelectionList& list,
                    const EndlessModeComplexity* table, const fs::path& tableFile) {
        if (s.m_stageType < 0 || s.m_stageType > 3) Add(f, "/m_stageType", "stage type " + std::to_string(s.m_stageType) + " is not 0 to 3");
        if (s.m_difficulties.empty()) Add(f, "/m_difficulties", "no difficulty band");
        for (size_t k = 0; k < s.m_enemyTypes.size(); ++k)
            if (!IsEnemyTypeName(s.m_enemyTypes[k]) || s.m_enemyTypes[k] == "NONE")
                Add(f, "/m_enemyTypes/" + std::to_string(k), "unknown enemy kind \"" + s.m_enemyTypes[k] + "\"");

        // Shapes the stage plays.
        std::set<int> shapes;
        if (s.m_availableShapes == "all") {
            shapes = {1, 2, 3};
        } else {
            std::stringstream in(s.m_availableShapes);
            std::string tok;
            while (std::getline(in, tok, ',')) {
                // atoi gives 0 for text without a number and ignores whatever follows the digits,
                // so the round trip through to_string refuses loose spellings: "2" passes, while "
                // 2", "02" and "2x" parse as 2 but differ from their own text.
                int v = std::atoi(tok.c_str());
                if (v < 1 || v > 3 || std::to_string(v) != tok)
                    Add(f, "/m_availableShapes", "\"" + tok + "\" is not a shape from 1 to 3");
                else
                    shapes.insert(v);
            }
        }
        // Every complexity the run reaches needs nodes in each shape (shape 1 opens every run).
        if (table) {
            const Complexity* row = table->RowFor(s.m_stageType);
            if (!row) {
                // Stage types count from 0 and m_stageIndex from 1, so a stage of type 2 asks for
                // the row with index 3.
                Add(tableFile, "/complexities", "no row with m_stageIndex " + std::to_string(s.m_stageType + 1) + " for " +
                                                    f.filename().string() + " (stage type " + std::to_string(s.m_stageType) + ")");
            } else {
                const auto& sets = row->m_sets;
                std::set<int> reachShapes = shapes;
                reachShapes.insert(1);
                // The position in m_sets is the complexity itself and the value there is not
                // looked at: with {5, 8, -1} and shapes 1 and 2, complexities 0 to 2 are paired
                // with both shapes, six lookups in all.
                for (size_t c = 0; c < sets.size(); ++c)
                    for (int shape : reachShapes) {
                        bool any = false;
                        for (const NodeSelection& n : list.m_nodes)
                            if (n.m_complexity == static_cast<int>(c) && n.m_pathShape == shape) any = true;
                        if (!any)
                            Add(f, "/m_stageType", "the node list has no node of complexity " + std::to_string(c) +
                                                       " and path shape " + std::to_string(shape));
                    }
            }
        }

        const std::string& path = s.m_stageArtFolder.path;
        // The root stands in for the path's last Resources folder: Assets/Resources/Chunks/A is
        // looked up as root/Chunks/A.
        size_t at = path.rfind("Resources/");
        if (at == std::string::npos) {
            Add(f, "/m_stageArtFolder/path", "\"" + path + "\" is not inside a Resources folder");
            return;
        }
        const fs::path folder = root / path.substr(at + std::string("Resources/").size());
        std::vector<fs::path> layouts = Files(folder);
        if (layouts.empty()) {
            Add(f, "/m_stageArtFolder/path", "the chunk folder \"" + path + "\" holds no chunk layout");
            return;
        }
        int playable = 0;
        for (const fs::path& l : layouts) {
            if (checkedLayouts.count(l)) {
                ++playable;
                continue;
            }
            checkedLayouts.insert(l);
            LogCapture cap;
            ArtStruct layout = ParseArtStruct(Slurp(l), l.string());
            for (const LogEntry& e : cap.Entries())
                if (e.level == LogLevel::Error) Add(l, "(file)", e.message);
            std::vector<std::string> problemsOf = ChunkLayoutProblems(layout);
            for (const std::string& p : problemsOf) {
                size_t colon = p.find(": ");
                Add(l, p.substr(0, colon), p.substr(colon + 2));
            }
            // Playability rests on the layout problems alone; a missing sprite is reported below
            // but does not lower the count.
            if (problemsOf.empty()) ++playable;
            for (size_t i = 0; i < layout.m_artInfos.size(); ++i) {
                std::error_code ec;
                if (!fs::exists(root / "Sprites" / (layout.m_artInfos[i].m_artName + ".svg"), ec))
                    Add(l, "/m_artInfos/" + std::to_string(i) + "/m_artName",
                        "no sprite \"" + layout.m_artInfos[i].m_artName + "\" in Sprites");
            }
        }
        if (playable == 0) Add(f, "/m_stageArtFolder/path", "no chunk layout of \"" + path + "\" can be played");
    }

    // Keeps a layout shared by several stages from being parsed and reported again for each of
    // them.
    std::set<fs::path> checkedLayouts;
};

}  // namespace

std::vector<ContentProblem> CheckEndlessContent(const fs::path& root) {
    EndlessCheck c;
    c.root = root;
    c.Run();
    return c.problems;
}

}  // namespace gecko
